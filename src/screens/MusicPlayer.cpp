/*
 * Keeps one audio source supplied with random tracks by polling it on each update. Starting loads
 * three clip lists and plays a first track; after that OnUpdate asks for another whenever the
 * source has fallen silent. The choice of list depends on whether a HUD exists at that moment, and
 * each choice ends in Play, which checks the switch and the index. A track already running is not
 * cut when the HUD appears, so the new list takes effect at the next pick.
 */
#include "screens/MusicPlayer.hpp"

#include <cstdint>
#include <limits>
#include <random>

#include "engine/assets/Resources.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/platform/Application.hpp"
#include "screens/UserInterface.hpp"

namespace {

// Seeded once, on first use, and then shared by all draws.
std::mt19937& generator() {
  static std::mt19937 engine{std::random_device{}()};
  return engine;
}

/// A random value from 0 to 1, both ends included.
float RandomValueInclusive() {
  // The division is done in double so that the largest draw gives exactly 1, which
  // RandomTrackIndex needs to reach the last clip.
  constexpr auto top = std::numeric_limits<std::uint32_t>::max();
  const auto draw = std::uniform_int_distribution<std::uint32_t>(0, top)(generator());
  return static_cast<float>(static_cast<double>(draw) / top);
}

}  // namespace

bool MusicPlayer::InMenu() const { return !UserInterface::Instance; }

void MusicPlayer::LoadSounds() {
  sounds = engine::Resources::LoadAll<engine::AudioClip>("Music");
  menu_sounds = engine::Resources::LoadAll<engine::AudioClip>("Music/Menu");
  game_sounds = engine::Resources::LoadAll<engine::AudioClip>("Music/Game");
}

// The menu and game branches start a track even if one is playing, so OnUpdate tests isPlaying
// before calling. Only the fallback to the general list tests it here.
void MusicPlayer::PlayRandomTrack() {
  const bool inMenu = InMenu();
  if (inMenu && !menu_sounds.empty()) {
    PlayRandomTrackMenu();
  } else if (!inMenu && !game_sounds.empty()) {
    PlayRandomTrackGame();
  } else if (auto* s = source(); s != nullptr && !s->isPlaying()) {
    PlayAll(RandomIndex(static_cast<int>(sounds.size())));
  }
}

void MusicPlayer::PlayRandomTrackMenu() {
  PlayMenu(RandomIndex(static_cast<int>(menu_sounds.size())));
}

void MusicPlayer::PlayRandomTrackGame() {
  PlayGame(RandomIndex(static_cast<int>(game_sounds.size())));
}

void MusicPlayer::PlayAll(int i) { Play(sounds, i); }
void MusicPlayer::PlayMenu(int i) { Play(menu_sounds, i); }
void MusicPlayer::PlayGame(int i) { Play(game_sounds, i); }

void MusicPlayer::Play(const std::vector<engine::AudioClipPtr>& list, int i) {
  if (!Enabled) return;
  auto* s = source();
  if (s == nullptr || i < 0 || i >= static_cast<int>(list.size())) return;
  s->clip = list[static_cast<std::size_t>(i)];
  // Without looping the source stops at the end of the clip, and that is what OnUpdate waits for
  // to pick the next track.
  s->loop = false;
  s->Play();
}

int MusicPlayer::RandomTrackIndex(int count, float r) {
  // Truncation towards zero, as the integer part is meant; an empty list gives 0 or -1, which
  // the play operations drop.
  return static_cast<int>(r * static_cast<float>(count - 1));
}

int MusicPlayer::RandomIndex(int count) const {
  return RandomTrackIndex(count, RandomValueInclusive());
}

engine::AudioSource* MusicPlayer::source() const { return GetComponent<engine::AudioSource>(); }

void MusicPlayer::BindFields(engine::FieldBinder& binder) { binder.Field("looped", looped); }

void MusicPlayer::ResetStatics() {
  IsAvailable = true;
  Instance.Reset();
  Enabled = true;
}

void MusicPlayer::OnCreate() {
  if (engine::Application::platform() == engine::RuntimePlatform::WP8Player) {
    IsAvailable = false;
    Enabled = false;
  }
  engine::DontDestroyOnLoad(&sceneObject());
}

void MusicPlayer::OnStart() {
  if (Instance && Instance.get() != this) {
    // An object made only for music (the transform is not a component here) goes as a whole.
    const auto components = sceneObject().components();
    // The two components are this player and its AudioSource. With anything else on the object,
    // only the player is removed and the rest stays.
    const bool onlyMusic =
        components.size() == 2 && sceneObject().GetComponent<engine::AudioSource>() != nullptr;
    if (onlyMusic) {
      engine::Destroy(&sceneObject());
    } else {
      engine::Destroy(this);
    }
    return;
  }
  Instance = engine::Ref<MusicPlayer>(this);
  sounds.clear();
  menu_sounds.clear();
  game_sounds.clear();
  LoadSounds();
  PlayRandomTrack();
}

void MusicPlayer::OnUpdate() {
  auto* s = source();
  if (Enabled) {
    if (s != nullptr && !s->enabled()) s->SetEnabled(true);
    if (s != nullptr && !s->isPlaying()) PlayRandomTrack();
  } else if (s != nullptr) {
    // Repeated on each update while music is off, so clearing Enabled is enough to silence the
    // source.
    s->Stop();
  }

  if (const UserInterface* hud = UserInterface::Instance.get();
      hud != nullptr && (hud->Mode == InterfaceMode::Win || hud->Mode == InterfaceMode::Loose)) {
    // Also stops a track that the step above has just started, which keeps the win and game-over
    // screens silent.
    if (Enabled && s != nullptr && s->isPlaying()) s->Stop();
    return;
  }
  if (Enabled && s != nullptr && !s->isPlaying()) PlayRandomTrack();
}
