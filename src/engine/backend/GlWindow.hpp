#pragma once
// An SDL window with its OpenGL 2.1 context, the GL renderer made in it and, when asked for, an
// off-screen frame: what the desktop backend shows and what off-screen screenshots draw into.
// SDL's video subsystem must be started first and outlive it. The renderer and the frame are
// released while the context is current, then the context, then the window.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/backend/GlFrameBuffer.hpp"
#include "engine/backend/GlRenderer.hpp"

struct SDL_Window;

namespace engine {

class GlWindow {
 public:
  /// A width x height window (screen coordinates) with SDL window `flags` besides OpenGL; null
  /// with `error` set when the window, the context or the renderer cannot be made.
  static std::unique_ptr<GlWindow> Open(const std::string& title, int width, int height,
                                        std::uint32_t flags, std::string* error);
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  SDL_Window* window() const { return window_; }
  GlRenderer& renderer() const { return *renderer_; }
  /// Makes the context current on this thread.
  void MakeCurrent() const;
  /// Makes a width x height off-screen frame (GL pixels); false without framebuffer objects.
  bool MakeFrame(int width, int height);
  /// The off-screen frame; null before MakeFrame or without one.
  GlFrameBuffer* frame() const { return frame_.get(); }

 private:
  GlWindow() = default;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  std::unique_ptr<GlRenderer> renderer_;
  std::unique_ptr<GlFrameBuffer> frame_;
};

}  // namespace engine
