#pragma once
// Draws a frame the way the window would, without a window: the same GL renderer (the main
// camera's scene, then a draw list) on SDL's off-screen video driver, which gets its OpenGL
// context from EGL (Mesa's software rasterizer where there is no GPU), into an off-screen
// frame that is read back. For screenshots of headless runs.
//
// It takes SDL's video subsystem for its lifetime: not for use beside a DesktopBackend.

#include <memory>
#include <string>

#include "engine/backend/GlFrameBuffer.hpp"

namespace engine {

class DrawList;
class GlWindow;

class OffscreenRenderer {
 public:
  /// A width x height frame (screen pixels); null with `error` set when there is no off-screen
  /// OpenGL here.
  static std::unique_ptr<OffscreenRenderer> Create(int width, int height, std::string* error);
  ~OffscreenRenderer();
  OffscreenRenderer(const OffscreenRenderer&) = delete;
  OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

  /// The main camera's scene and then `list`, GUI coordinates spanning the frame.
  FramePixels Render(const DrawList& list);

 private:
  OffscreenRenderer() = default;

  std::unique_ptr<GlWindow> gl_;
  bool videoStarted_ = false;
};

}  // namespace engine
