/*
 * Stands in for a display by setting the Screen size once and giving each frame's duration, either
 * the fixed step or measured time.
 */
#include "engine/backend/HeadlessBackend.hpp"

#include <thread>

#include "engine/platform/Screen.hpp"

namespace engine {

HeadlessBackend::HeadlessBackend(int width, int height, double frameSeconds, bool realTime)
    : frameSeconds_(frameSeconds), realTime_(realTime), last_(std::chrono::steady_clock::now()) {
  Screen::SetSize(width, height);
}

double HeadlessBackend::NextFrameSeconds() {
  if (!realTime_) return frameSeconds_;
  // Pace to the frame time, but report what really passed.
  const auto target = last_ + std::chrono::duration<double>(frameSeconds_);
  // With a 0.016 s step, a frame arriving after 0.030 s doesn't sleep and reports 0.030.
  std::this_thread::sleep_until(target);
  const auto now = std::chrono::steady_clock::now();
  const double elapsed = std::chrono::duration<double>(now - last_).count();
  last_ = now;
  return elapsed;
}

}  // namespace engine
