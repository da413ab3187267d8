#pragma once
// Background music. Lives on its own object next to an AudioSource and survives scene loads:
// a random menu track ("Music/Menu") while no level runs, a random game track ("Music/Game")
// during a level, another track when one ends, and silence while the level's HUD shows the win
// or game-over screen. Tracks of "Music" play when the list of the moment is empty.
//
// The level's HUD is `UserInterface::Instance` (empty while no level runs and once the HUD is
// destroyed); its `Mode` tells the win and game-over screens apart. The player only reads it.
//
// The first player to start becomes `Instance`; a later one removes itself. The statics are
// per process; `ResetStatics()` puts them back for test fixtures.

#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class AudioSource;
}

class MusicPlayer : public engine::Component {
 public:
  /// Music exists on this platform (false on Windows Phone 8).
  static inline bool IsAvailable = true;
  /// The music player in use; empty before the first one starts and once it is destroyed.
  static inline engine::Ref<MusicPlayer> Instance;
  /// Music switched on (the settings page stores it as the preference "MusicPlayer").
  static inline bool Enabled = true;

  /// Every clip of "Music", "Music/Menu" and "Music/Game", each in load order (by name).
  std::vector<engine::AudioClipPtr> sounds;
  std::vector<engine::AudioClipPtr> menu_sounds;
  std::vector<engine::AudioClipPtr> game_sounds;
  /// Not used.
  bool looped = false;

  /// True while no HUD exists (no level is running).
  bool InMenu() const;
  /// Fills the three lists from the resources folders.
  void LoadSounds();
  /// A menu or game track by `InMenu`; failing that, a "Music" track if nothing plays.
  void PlayRandomTrack();
  void PlayRandomTrackMenu();
  void PlayRandomTrackGame();
  /// Plays clip `i` of the list once, when music is enabled; a bad index is dropped silently.
  void PlayAll(int i);
  void PlayMenu(int i);
  void PlayGame(int i);

  /// The track index for a list of `count` clips and a random `r` in 0..1 inclusive: the
  /// integer part of r × (count − 1), so the last clip comes only with r = 1.
  static int RandomTrackIndex(int count, float r);

  /// Scene field: "looped".
  void BindFields(engine::FieldBinder& binder) override;

  /// Back to the start of the process (test fixtures).
  static void ResetStatics();

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

 private:
  engine::AudioSource* source() const;
  void Play(const std::vector<engine::AudioClipPtr>& list, int i);
  int RandomIndex(int count) const;
};
