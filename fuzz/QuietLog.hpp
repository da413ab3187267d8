#pragma once
// A fuzz target logs on nearly every input: the engine's log stays off stderr and keeps no
// captured lines for the whole run.

#include "engine/platform/Log.hpp"

/// Silences the log on the first call; later calls do nothing.
inline void QuietLog() {
  static const bool quiet = [] {
    engine::Log::SetEchoToStderr(false);
    engine::Log::SetCaptureLimit(0);
    return true;
  }();
  (void)quiet;
}
