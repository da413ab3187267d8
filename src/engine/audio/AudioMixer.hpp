#pragma once
// Advances every playing source once per frame and hands the device what to mix. Main thread;
// the device gets a copy (see AudioDevice).

#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.hpp"

namespace engine {

class AudioSource;

/// What the device mixes for one playing source: a snapshot, safe to read on another thread.
struct AudioVoice {
  /// Changes when the source starts again, so the device can tell a restart.
  std::uint64_t serial = 0;
  AudioClipPtr clip;
  /// Seconds into the clip at the last frame.
  double time = 0.0;
  /// Effective volume 0..1 (0 when muted).
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
};

class AudioMixer {
 public:
  /// Engine use: a source started playing.
  static void Add(AudioSource& source);
  /// Advances the clocks by `seconds` of real time (nothing under the global pause), ends the
  /// sources whose clips are over, and sends the snapshot to the device.
  static void Advance(double seconds);
  /// The sources playing now, as the device sees them.
  static std::vector<AudioVoice> Voices();
  /// Forgets every source (a new engine).
  static void Reset();
};

}  // namespace engine
