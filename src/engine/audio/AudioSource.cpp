/*
 * Holds the play state of one audio source, while AudioMixer, a friend, moves its clock. Play()
 * rewinds and lists the source with the mixer, which drops it once it no longer plays. Enabling
 * may start the clip and disabling stops it. PlayClipAtPoint wraps the same steps in a temporary
 * object that the mixer destroys at the end.
 */
#include "engine/audio/AudioSource.hpp"

#include <algorithm>
#include <atomic>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/assets/ResourceField.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/Log.hpp"

namespace engine {
namespace {
// One counter for all sources, so a serial names one start of one source; 0 is left for a source
// that never played.
std::atomic<std::uint64_t> nextSerial{1};
}  // namespace

void AudioSource::Play() {
  if (!clip) return;
  if (!isActiveAndEnabled()) {
    Log::Warning("AudioSource on \"" + name() + "\": cannot play a disabled audio source");
    return;
  }
  playing_ = true;
  paused_ = false;
  time_ = 0.0;
  // The mixer skips the source until the frame count passes this: started in frame 10, it first
  // advances in 11.
  startFrame_ = Time::frameCount();
  playSerial_ = nextSerial++;
  AudioMixer::Add(*this);
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  time_ = 0.0;
}

void AudioSource::Pause() {
  if (playing_) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::SetTime(float seconds) {
  // Without a clip the length is 0, so the position becomes 0.
  const double length = clip ? clip->lengthSeconds() : 0.0;
  time_ = std::clamp(static_cast<double>(seconds), 0.0, length);
}

Ref<SceneObject> AudioSource::PlayClipAtPoint(AudioClipPtr clip, const Vector3& position,
                                              float volume) {
  if (!clip) throw std::invalid_argument("AudioSource::PlayClipAtPoint: no clip");
  if (Engine::TryCurrent() == nullptr)
    throw std::logic_error("AudioSource::PlayClipAtPoint: no running engine");
  SceneObject* object = SceneObject::Create("One shot audio");
  object->transform().SetPosition(position);
  auto* source = object->AddComponent<AudioSource>();
  // OnEnable must not start the clip as well.
  source->playOnAwake = false;
  source->clip = std::move(clip);
  source->volume = volume;
  source->destroyWhenDone_ = true;
  source->Play();
  return Ref<SceneObject>(object);
}

void AudioSource::BindFields(FieldBinder& binder) {
  ResourceField<AudioClip>(binder, "clip", clip);
  binder.Field("loop", loop);
  binder.Field("mute", mute);
  binder.Field("volume", volume);
  binder.Field("pitch", pitch);
  binder.Field("playOnAwake", playOnAwake);
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
