/*
 * Finds sound clips by name and plays them, once or looping, through static calls that share one
 * clip table. OnCreate fills the table, so a player must have been created before a name can be
 * found. A forced sound also starts a countdown in the statics, which OnUpdate of a living player
 * runs down and ends.
 */
#include "screens/SoundPlayer.hpp"

#include <random>
#include <stdexcept>
#include <vector>

#include "engine/assets/Resources.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/Log.hpp"
#include "screens/MusicPlayer.hpp"

namespace {

// Seeded once, on first use, and shared by all later picks.
std::mt19937& SoundRandom() {
  static std::mt19937 engine{std::random_device{}()};
  return engine;
}

// Looked up anew on each call; null when there is no music player or it has no audio source.
engine::AudioSource* MusicSource() {
  return MusicPlayer::Instance ? MusicPlayer::Instance->GetComponent<engine::AudioSource>()
                               : nullptr;
}

}  // namespace

void SoundPlayer::PlaySound(std::string_view name) { PlaySound(name, false, engine::Vector3{}); }

void SoundPlayer::PlaySound(std::string_view name, const engine::Vector3& point) {
  PlaySound(name, false, point);
}

void SoundPlayer::PlaySound(std::string_view name, bool forced) {
  PlaySound(name, forced, engine::Vector3{});
}

// The other overloads end here. Failures inside are thrown and caught in the same function, so a
// missing sound costs the caller a log line and not an exception.
void SoundPlayer::PlaySound(std::string_view name, bool forced, const engine::Vector3& point) {
  if (!Enabled) return;
  try {
    if (forced) {
      engine::Time::SetTimeScale(1.0f);
      muteMusicMode = true;
      const auto exact = sounds.find(std::string(name));
      if (exact == sounds.end() || !exact->second)
        throw std::runtime_error("a forced sound needs a clip of exactly this name");
      // The countdown needs the clip's length, so a forced name must match exactly and never falls
      // back to a random clip.
      muteMusic = exact->second->length();
      if (auto* music = MusicSource()) music->mute = true;
    }
    std::string chosen(name);
    // An exact name wins: with clips "hit" and "hit1", asking for "hit" plays "hit".
    if (sounds.count(chosen) == 0) chosen = GetRandomSound(name);
    const auto clip = sounds.find(chosen);
    if (chosen.empty() || clip == sounds.end())
      throw std::runtime_error("no clip name contains it");
    engine::AudioSource::PlayClipAtPoint(clip->second, point);
  } catch (const std::exception& e) {
    engine::Log::Info("No sound founded: " + std::string(name) + "\n" + e.what());
  }
}

// An empty name is contained in every clip name, so it picks from the whole table.
std::string SoundPlayer::GetRandomSound(std::string_view name) {
  std::vector<const std::string*> matches;
  for (const auto& [clipName, clip] : sounds) {
    // Pointers to the map's keys stay valid here because the map is not changed before the pick.
    if (clipName.find(name) != std::string::npos) matches.push_back(&clipName);
  }
  if (matches.empty()) return {};
  std::uniform_int_distribution<std::size_t> pick(0, matches.size() - 1);
  return *matches[pick(SoundRandom())];
}

bool SoundPlayer::PlayLoopSound(std::string_view name) {
  if (!Enabled) return false;
  const std::string key(name);
  auto looped = soundsLooped.find(key);
  // An entry whose source is gone is treated like a missing one and gets a new source below; a
  // source that merely stopped is reused and restarted.
  if (looped == soundsLooped.end() || !looped->second) {
    const auto clip = sounds.find(key);
    if (clip == sounds.end() || !instance) {
      engine::Log::Info(
          "No sound founded: " + key + "\n" +
          (instance ? "a looping sound needs a clip of exactly this name" : "no sound player"));
      return false;
    }
    auto* source = instance->sceneObject().AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    source->clip = clip->second;
    looped = soundsLooped.insert_or_assign(key, engine::Ref<engine::AudioSource>(source)).first;
  } else if (looped->second->isPlaying()) {
    return false;
  }
  looped->second->loop = true;
  looped->second->Play();
  return true;
}

void SoundPlayer::LoadSounds() {
  for (auto& clip : engine::Resources::LoadAll<engine::AudioClip>("Sounds")) {
    const std::string name = clip->name();
    // The name is copied beforehand because the clip is moved here. When the name is taken,
    // try_emplace leaves the table as it was.
    sounds.try_emplace(name, std::move(clip));
  }
}

void SoundPlayer::ResetStatics() {
  instance.Reset();
  Enabled = true;
  sounds.clear();
  soundsLooped.clear();
  muteMusicMode = false;
  muteMusic = 0.0f;
}

// The newest player takes over: clips are loaded afresh, and the looping sources on an earlier
// player's object are forgotten, not stopped.
void SoundPlayer::OnCreate() {
  instance = engine::Ref<SoundPlayer>(this);
  sounds.clear();
  soundsLooped.clear();
  LoadSounds();
}

void SoundPlayer::OnUpdate() {
  if (!MusicPlayer::Enabled || !muteMusicMode) return;
  const float dt = engine::Time::deltaTime();
  // With game time frozen the countdown would never advance, so time is set running again.
  if (dt == 0.0f) engine::Time::SetTimeScale(1.0f);
  if (muteMusic > 0.0f) {
    muteMusic -= dt;
  } else {
    // Countdown over: game time is halted and the music becomes audible again.
    engine::Time::SetTimeScale(0.0f);
    if (auto* music = MusicSource()) music->mute = false;
    muteMusicMode = false;
  }
}
