/*
 * Builds a window in dependency order: GL attributes, window, context, then renderer. Open fills a
 * partly built GlWindow, so an early return runs the destructor, which releases just what was made
 * so far. MakeFrame can add the off-screen target afterwards in the same context.
 */
#include "engine/backend/GlWindow.hpp"

#include <SDL.h>

#include <algorithm>

#include "engine/backend/GlApi.hpp"

namespace engine {

std::unique_ptr<GlWindow> GlWindow::Open(const std::string& title, int width, int height,
                                         std::uint32_t flags, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<GlWindow> {
    if (error) *error = why;
    return nullptr;
  };
  // SDL reads these when it creates the window and context, so they must be set first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, gl::kContextMajor);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gl::kContextMinor);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  std::unique_ptr<GlWindow> gl(new GlWindow());
  // A zero or negative side becomes 1, so 0 x 600 opens as 1 x 600.
  gl->window_ =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       std::max(width, 1), std::max(height, 1), SDL_WINDOW_OPENGL | flags);
  if (gl->window_ == nullptr) return fail(std::string("cannot open a window: ") + SDL_GetError());
  gl->context_ = SDL_GL_CreateContext(gl->window_);
  if (gl->context_ == nullptr)
    return fail(std::string("cannot create an OpenGL context: ") + SDL_GetError());
  gl->MakeCurrent();
  std::string why;
  gl->renderer_ = GlRenderer::Create(&why);
  if (!gl->renderer_) return fail("the OpenGL context cannot draw the game: " + why);
  return gl;
}

GlWindow::~GlWindow() {
  if (context_ != nullptr) {
    // Another window's context may be current, and GL deletes act on the current one. The resets
    // are explicit because members are otherwise destroyed after this body, when the context is
    // gone.
    MakeCurrent();
    frame_.reset();
    renderer_.reset();
    SDL_GL_DeleteContext(context_);
  }
  if (window_ != nullptr) SDL_DestroyWindow(window_);
}

void GlWindow::MakeCurrent() const { SDL_GL_MakeCurrent(window_, context_); }

bool GlWindow::MakeFrame(int width, int height) {
  MakeCurrent();
  // Replaces an earlier frame even on failure, which leaves frame_ null.
  frame_ = GlFrameBuffer::Create(width, height);
  return frame_ != nullptr;
}

}  // namespace engine
