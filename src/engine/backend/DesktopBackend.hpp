#pragma once
// The desktop backend: an SDL2 window with an OpenGL 2.1 context that shows the scene and the
// GUI's draw list, turns window and input events into engine::Input events and opens the SDL
// audio output.
//
// Conventions: engine::Screen's size is the window's size when it opened, and stays: the screens
// lay themselves out once. The frame is drawn at that size off-screen (multisampled where the
// GPU offers it) and scaled into the window with its aspect kept, black bars on the long side
// (letterboxed); pointer and touch positions map back through the same transform, so every
// control stays where it is drawn. Without framebuffer objects the frame is stretched over the
// window instead. GUI rectangles are drawn with the origin at the top-left, input is queued
// with the origin at the bottom-left, as engine::Input expects. The left mouse button
// also plays finger 0 until the device delivers a real touch, after which fingers are taken
// as they come and the pointer only drives the mouse.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/Backend.hpp"
#include "engine/backend/GlFrameBuffer.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Vector2.hpp"

struct SDL_Window;

namespace engine {

class DrawList;
class GlWindow;

class DesktopBackend final : public Backend {
 public:
  struct Options {
    /// Window size in screen coordinates.
    int width = 1280;
    int height = 720;
    std::string title = "Artillery";
    /// Wait for the display's refresh on each Present (paced at 60 Hz when vsync is refused).
    bool vsync = true;
    /// Open the SDL audio output (the null device stays when it cannot be opened).
    bool openAudio = true;
  };

  /// Opens the window and its GL context; null with `error` set (when given) when either fails.
  static std::unique_ptr<DesktopBackend> Create(const Options& options,
                                                std::string* error = nullptr);
  /// Closes the window, the GL context and the audio output it opened.
  ~DesktopBackend() override;
  DesktopBackend(const DesktopBackend&) = delete;
  DesktopBackend& operator=(const DesktopBackend&) = delete;

  /// SDL events to Input queue calls; false when the window was closed or a quit arrived.
  bool PollEvents() override;
  /// Real seconds since the previous frame (at most 0.25, so a stall is not one huge step).
  double NextFrameSeconds() override;
  /// Draws the scene and the GUI's current draw list, then swaps buffers.
  void Present() override;
  bool headless() const override { return false; }

  /// Draws the main camera's scene and then `list` at the screen's size, and shows it scaled
  /// into the back buffer, without swapping.
  void Render(const DrawList& list);
  /// Reads the back buffer, window-sized (what the last Render showed; read before Present
  /// swaps it away).
  FramePixels ReadPixels() const;
  /// Reads the last Render's frame at the screen's size (without the letterbox), for
  /// screenshots; the back buffer when there are no framebuffer objects.
  FramePixels ReadFrame() const;

  /// The screen's size, what engine::Screen reports (the window's size when it opened).
  int width() const { return width_; }
  int height() const { return height_; }
  /// Where the frame lies in the window, window coordinates (origin top-left).
  struct Viewport {
    float x = 0, y = 0, width = 0, height = 0;
  };
  Viewport viewport() const;
  /// Samples per pixel of the off-screen frame (1 = no multisampling; 0 = no off-screen frame).
  int samples() const;
  /// The SDL window; owned by the backend, for tests and platform code.
  SDL_Window* sdlWindow() const { return window_; }
  /// GPU textures held (images and glyph atlases), for checks of the texture cache.
  std::size_t gpuTextureCount() const;
  /// The GL version string the driver reported.
  const std::string& glVersion() const { return glVersion_; }

 private:
  DesktopBackend() = default;
  void SetWindowSize(int width, int height);
  int TouchFinger(std::int64_t sdlFinger, bool begin);
  /// A window position (origin top-left) as a screen position with the bottom-left origin.
  Vector2 ToScreen(float windowX, float windowY) const;

  std::unique_ptr<GlWindow> gl_;
  SDL_Window* window_ = nullptr;  // gl_'s
  int width_ = 0;
  int height_ = 0;
  int windowWidth_ = 0;
  int windowHeight_ = 0;
  bool pace_ = false;
  bool openedAudio_ = false;
  bool realTouchSeen_ = false;
  std::string glVersion_;
  std::vector<std::int64_t> fingers_;  // SDL finger id per engine finger id; -1 = free
  std::chrono::steady_clock::time_point lastFrame_;
};

}  // namespace engine
