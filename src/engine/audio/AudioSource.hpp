#pragma once
// Plays an audio clip from its object. Playback follows real (unscaled) time, advanced once per
// frame by the audio module (InstallAudio), so it is the same headless and with a device: a
// non-looping source stops playing once its clip's length has passed, `pitch` times faster.
// A source started in a frame begins to advance in the next one. Disabling the source or its
// object stops it; a disabled source does not start (a warning says so).

#include <cstdint>

#include "engine/audio/AudioClip.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {

class SceneObject;

class AudioSource : public Component {
 public:
  /// The clip Play() plays; none = Play() does nothing.
  AudioClipPtr clip;
  /// Start again from the beginning at the end of the clip.
  bool loop = false;
  /// Silent, but the clock still runs.
  bool mute = false;
  /// 0..1 (clamped when mixed); 1 by default.
  float volume = 1.0f;
  /// Playback speed, 0..3 (clamped); 1 by default.
  float pitch = 1.0f;
  /// Play the clip as soon as the source is enabled on an active object (scene start included).
  bool playOnAwake = true;

  /// Starts the clip from the beginning (again, when it plays already).
  void Play();
  /// Stops and rewinds.
  void Stop();
  /// Holds the clip where it is; UnPause() goes on from there.
  void Pause();
  void UnPause();
  /// Started and neither stopped, paused nor finished. Stays true under the global pause.
  bool isPlaying() const { return playing_ && !paused_; }
  /// Seconds into the clip.
  float time() const { return static_cast<float>(time_); }
  /// Moves the playback position (clamped into the clip).
  void SetTime(float seconds);

  /// Plays `clip` once at `position` on a new object ("One shot audio") that destroys itself
  /// when the clip has ended. Throws std::invalid_argument without a clip and std::logic_error
  /// without a running engine. The handle reads as empty once the object is gone.
  static Ref<SceneObject> PlayClipAtPoint(AudioClipPtr clip, const Vector3& position,
                                          float volume = 1.0f);

  /// Scene fields: "clip" (resource path or null), "loop", "mute", "volume", "pitch",
  /// "playOnAwake".
  void BindFields(FieldBinder& binder) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioMixer;

  bool playing_ = false;
  bool paused_ = false;
  bool destroyWhenDone_ = false;
  double time_ = 0.0;
  std::int64_t startFrame_ = 0;
  /// Changes with every Play(), so the device knows a restart from a continuation.
  std::uint64_t playSerial_ = 0;
};

}  // namespace engine
