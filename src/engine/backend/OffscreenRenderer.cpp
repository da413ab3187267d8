/*
 * Draws frames without a visible window, using a hidden GlWindow and its off-screen frame. Create
 * starts SDL video and sets up both; each Render then draws scene and GUI and returns the pixels.
 */
#include "engine/backend/OffscreenRenderer.hpp"

#include <SDL.h>

#include "engine/backend/GlWindow.hpp"

namespace engine {

std::unique_ptr<OffscreenRenderer> OffscreenRenderer::Create(int width, int height,
                                                             std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<OffscreenRenderer> {
    if (error) *error = why;
    return nullptr;
  };
  std::unique_ptr<OffscreenRenderer> r(new OffscreenRenderer());
  // Override priority beats a driver chosen through the environment.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);  // a later window chooses its driver again
  if (!started) return fail(std::string("no off-screen video: ") + SDL_GetError());
  // Set only after a successful start, so the destructor's quit matches one init.
  r->videoStarted_ = true;
  std::string why;
  r->gl_ = GlWindow::Open("offscreen", width, height, SDL_WINDOW_HIDDEN, &why);
  if (!r->gl_) return fail("off-screen: " + why);
  if (!r->gl_->MakeFrame(width, height))
    return fail("the off-screen OpenGL context has no framebuffer objects");
  return r;
}

OffscreenRenderer::~OffscreenRenderer() {
  // The window and context need SDL video, so they go before it is shut down.
  gl_.reset();
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

FramePixels OffscreenRenderer::Render(const DrawList& list) {
  gl_->MakeCurrent();
  GlRenderer& renderer = gl_->renderer();
  const GlFrameBuffer& frame = *gl_->frame();
  renderer.DropStale();
  frame.Bind();
  renderer.DrawScene(frame.width(), frame.height());
  // Passing the frame size as screen size too makes one GUI unit one frame pixel.
  renderer.DrawGui(list, frame.width(), frame.height(), frame.width(), frame.height());
  frame.Resolve();
  return frame.Read();
}

}  // namespace engine
