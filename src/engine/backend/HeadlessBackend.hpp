#pragma once
// Backend without a display: a virtual screen of a fixed size and, by default, a fixed frame
// time, so runs are deterministic. With `realTime`, frames are paced by the wall clock instead.

#include <chrono>

#include "engine/backend/Backend.hpp"

namespace engine {

class HeadlessBackend final : public Backend {
 public:
  /// Sets the virtual screen size; `frameSeconds` is each frame's duration (1/60 s by default).
  HeadlessBackend(int width = 1280, int height = 720, double frameSeconds = 1.0 / 60.0,
                  bool realTime = false);

  bool PollEvents() override { return true; }
  double NextFrameSeconds() override;
  bool headless() const override { return true; }

  double frameSeconds() const { return frameSeconds_; }
  void SetFrameSeconds(double seconds) { frameSeconds_ = seconds; }

 private:
  double frameSeconds_;
  bool realTime_;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace engine
