#pragma once
// Freezes the game while a full-screen interstitial or inner in-app offer covers it: the time
// scale goes to 0 and all audio pauses, and both are put back at the close. A scene load can
// reset the time scale, so while a pause is pending the pause-keeping task re-applies it every
// frame. Main thread only; statics are per process (`ResetStatics()` for test fixtures).

#include "engine/core/Task.hpp"

namespace ZQEvents {

class PauseController {
 public:
  /// A pause is pending, from an impression to the matching close.
  static inline bool needToPause = false;
  /// The time scale to restore; 1 at start.
  static inline float previousTimeScale = 1;
  /// The global audio pause to restore.
  static inline bool previousAudioListenerPauseState = false;

  /// Pauses on interstitial and inner in-app impressions, resumes on their close (and on an
  /// inner in-app success). Each call subscribes again.
  static void Init();
  static void PauseApp();
  static void ResumeApp();
  /// The pause-keeping task: once per frame, while a pause is pending, pauses again when the
  /// time scale is above 0.
  static engine::Task SetPauseIfNecessery();

  /// Back to the start of the process (test fixtures).
  static void ResetStatics();
};

}  // namespace ZQEvents
