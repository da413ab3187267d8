#include "engine/backend/OffscreenRenderer.hpp"

#include <SDL.h>

#include "engine/backend/GlRenderer.hpp"

namespace engine {

std::unique_ptr<OffscreenRenderer> OffscreenRenderer::Create(int width, int height,
                                                             std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<OffscreenRenderer> {
    if (error) *error = why;
    return nullptr;
  };
  std::unique_ptr<OffscreenRenderer> r(new OffscreenRenderer());
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);  // a later window chooses its driver again
  if (!started) return fail(std::string("no off-screen video: ") + SDL_GetError());
  r->videoStarted_ = true;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  r->window_ = SDL_CreateWindow("offscreen", 0, 0, std::max(width, 1), std::max(height, 1),
                                SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (r->window_ == nullptr) return fail(std::string("no off-screen window: ") + SDL_GetError());
  r->glContext_ = SDL_GL_CreateContext(r->window_);
  if (r->glContext_ == nullptr)
    return fail(std::string("no off-screen OpenGL context: ") + SDL_GetError());
  SDL_GL_MakeCurrent(r->window_, r->glContext_);
  std::string why;
  r->renderer_ = GlRenderer::Create(&why);
  if (!r->renderer_) return fail("the off-screen OpenGL context cannot draw the game: " + why);
  r->frame_ = GlFrameBuffer::Create(width, height);
  if (!r->frame_) return fail("the off-screen OpenGL context has no framebuffer objects");
  return r;
}

OffscreenRenderer::~OffscreenRenderer() {
  if (glContext_ != nullptr) {
    SDL_GL_MakeCurrent(window_, glContext_);
    frame_.reset();
    renderer_.reset();
    SDL_GL_DeleteContext(glContext_);
  }
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

FramePixels OffscreenRenderer::Render(const DrawList& list) {
  SDL_GL_MakeCurrent(window_, glContext_);
  renderer_->DropStale();
  frame_->Bind();
  renderer_->DrawScene(frame_->width(), frame_->height());
  renderer_->DrawGui(list, frame_->width(), frame_->height(), frame_->width(), frame_->height());
  frame_->Resolve();
  return frame_->Read();
}

}  // namespace engine
