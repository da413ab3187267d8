#pragma once
// The ear of the scene, and the global audio switches. While `pause` is on, no source advances
// and none finishes (a playing source stays playing); sound resumes where it stopped.

#include "engine/core/Component.hpp"

namespace engine {

class AudioListener : public Component {
 public:
  /// Global pause of every audio source; off at start (and for each new engine).
  static bool pause();
  static void SetPause(bool paused);
  /// Master volume 0..1 applied to everything heard; 1 at start.
  static float volume();
  static void SetVolume(float volume);
  /// Back to start values (pause off, volume 1).
  static void Reset();
};

}  // namespace engine
