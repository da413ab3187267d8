#pragma once
// Where frames come from: the headless backend (virtual screen, fixed frame time) or the
// desktop window. The frame loop asks it for events and for each frame's duration.

namespace engine {

class Engine;

class Backend {
 public:
  virtual ~Backend() = default;
  /// Handles pending window and input events; false when the window was closed.
  virtual bool PollEvents() = 0;
  /// Real seconds the coming frame lasts.
  virtual double NextFrameSeconds() = 0;
  /// Shows the finished frame (nothing headless).
  virtual void Present() {}
  virtual bool headless() const = 0;
};

}  // namespace engine
