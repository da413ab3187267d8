#pragma once
// Where mixed sound goes. By default a null device: nothing is heard, the clocks still run (the
// mixer advances them, not the device). `OpenSdl()` switches to the SDL audio output; its
// callback thread mixes the last snapshot the main thread published, under a mutex, keeping its
// own read position per voice and following the published clock when the two drift apart.

#include <string>
#include <vector>

#include "engine/audio/AudioMixer.hpp"

namespace engine {

class AudioDevice {
 public:
  /// Opens the default SDL output (44100 Hz stereo float); false (and a warning) when there is
  /// none, which leaves the null device in place.
  [[nodiscard]] static bool OpenSdl();
  /// Back to the null device.
  static void Close();
  /// "null" or "sdl".
  static std::string name();
  static bool isOpen();

  /// Main thread: the voices to be heard from now on.
  static void Publish(std::vector<AudioVoice> voices);
  /// Mixes the published voices into `out` (interleaved `channels` x `frames`, overwritten) at
  /// `rate` Hz and moves the read positions on; a peak limiter keeps every sample below full
  /// scale (at most 0.89). The SDL callback calls it; tests may too.
  static void Mix(float* out, int frames, int channels, int rate);
  /// Forgets the published voices and read positions.
  static void Reset();
};

}  // namespace engine
