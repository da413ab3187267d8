#include "engine/audio/AudioMixer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioDevice.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"

namespace engine {
namespace {

// Main thread only. A source is listed from its Play() until it stops or dies.
std::vector<Ref<AudioSource>>& sources() {
  static std::vector<Ref<AudioSource>> list;
  return list;
}

// Frame times come as floats: their sum lands a hair short of the clip's length. A tenth of a
// millisecond is far below what anyone hears.
constexpr double kEndSlack = 1e-4;

float EffectivePitch(float pitch) {
  return std::isfinite(pitch) ? std::clamp(pitch, 0.0f, 3.0f) : 1.0f;
}

}  // namespace

void AudioMixer::Add(AudioSource& source) {
  auto& list = sources();
  const Ref<AudioSource> ref(&source);
  if (std::find(list.begin(), list.end(), ref) == list.end()) list.push_back(ref);
}

void AudioMixer::Advance(double seconds) {
  auto& list = sources();
  const bool globalPause = AudioListener::pause();
  const std::int64_t frame = Time::frameCount();
  std::vector<SceneObject*> finishedOneShots;
  // By index: ending a source may not start another here, but Add may run from a destroy step.
  for (std::size_t i = 0; i < list.size(); ++i) {
    AudioSource* source = list[i].get();
    if (source == nullptr || !source->playing_ || !source->clip) continue;
    if (globalPause || source->paused_ || frame <= source->startFrame_) continue;
    const double length = source->clip->lengthSeconds();
    source->time_ += std::max(seconds, 0.0) * EffectivePitch(source->pitch);
    if (source->time_ + kEndSlack < length) continue;
    if (source->loop && length > 0.0) {
      source->time_ = std::fmod(source->time_, length);
      if (length - source->time_ <= kEndSlack) source->time_ = 0.0;
      continue;
    }
    source->Stop();
    if (source->destroyWhenDone_) finishedOneShots.push_back(&source->sceneObject());
  }
  std::erase_if(list, [](const Ref<AudioSource>& ref) { return !ref || !ref->playing_; });
  for (SceneObject* object : finishedOneShots) Destroy(object);
  auto voices = Voices();
  // The device's thread must not wait for a file: samples still in one are read here, once.
  if (AudioDevice::isOpen()) {
    for (const AudioVoice& voice : voices) voice.clip->Decoded();
  }
  AudioDevice::Publish(std::move(voices));
}

std::vector<AudioVoice> AudioMixer::Voices() {
  std::vector<AudioVoice> voices;
  if (AudioListener::pause()) return voices;  // silent, and the device re-syncs on resume
  for (const auto& ref : sources()) {
    const AudioSource* source = ref.get();
    if (source == nullptr || !source->isPlaying() || !source->clip) continue;
    AudioVoice voice;
    voice.serial = source->playSerial_;
    voice.clip = source->clip;
    voice.time = source->time_;
    voice.volume = source->mute ? 0.0f : std::clamp(source->volume, 0.0f, 1.0f);
    voice.pitch = EffectivePitch(source->pitch);
    voice.loop = source->loop;
    voices.push_back(std::move(voice));
  }
  return voices;
}

void AudioMixer::Reset() {
  sources().clear();
  AudioDevice::Reset();
}

}  // namespace engine
