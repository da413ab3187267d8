#pragma once
// Named sound effects. Each sound player's creation loads every clip of the resources folder
// "Sounds" into one process-wide table by asset name; the static play operations then play a
// clip once at a point of the scene (its own temporary source), or loop one on the player's
// object. A name that is no clip's plays a random clip whose name contains it ("hit" plays
// hit1 or hit2). With sound effects off nothing plays and nothing is logged.
//
// The statics are per process; `ResetStatics()` puts them back for test fixtures.

#include <map>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {
class AudioSource;
}

class SoundPlayer : public engine::Component {
 public:
  /// The sound player created last; its object carries the looping sources.
  static inline engine::Ref<SoundPlayer> instance;
  /// Sound effects switched on (the settings page stores it as the preference "SoundPlayer").
  static inline bool Enabled = true;
  /// Clips by asset name. Byte-wise name order, which is also the order the folder loads in.
  static inline std::map<std::string, engine::AudioClipPtr> sounds;
  /// The source made for each looping sound, by clip name.
  static inline std::map<std::string, engine::Ref<engine::AudioSource>> soundsLooped;
  /// A forced sound is muting the music.
  static inline bool muteMusicMode = false;
  /// Seconds of music muting left (frame time).
  static inline float muteMusic = 0.0f;

  /// Plays the clip `name` (or a random one containing it) once at the origin.
  static void PlaySound(std::string_view name);
  /// ... at `point` (world space).
  static void PlaySound(std::string_view name, const engine::Vector3& point);
  /// ... at the origin; `forced` lets game time run and mutes the music for the clip's length.
  static void PlaySound(std::string_view name, bool forced);
  /// Plays one effect. A miss logs "No sound founded: <name>" and a line with the reason.
  static void PlaySound(std::string_view name, bool forced, const engine::Vector3& point);
  /// A clip name containing `name` (case-sensitive), chosen uniformly; "" when none does.
  static std::string GetRandomSound(std::string_view name);
  /// Loops the clip of exactly `name` on the sound player's object; false when effects are off,
  /// it is already playing, or there is no such clip or no sound player.
  static bool PlayLoopSound(std::string_view name);
  /// Adds every clip of "Sounds" to `sounds` (the first of a name stays).
  static void LoadSounds();

  /// Back to the start of the process (test fixtures).
  static void ResetStatics();

 protected:
  void OnCreate() override;
  void OnUpdate() override;
};
