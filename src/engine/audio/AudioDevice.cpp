#include "engine/audio/AudioDevice.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "engine/audio/AudioListener.hpp"
#include "engine/platform/Log.hpp"

namespace engine {
namespace {

// The callback thread keeps its own position so playback is smooth between frames; it jumps to
// the published clock only when the two are further apart than this (a seek, a long stall).
constexpr double kMaxDrift = 0.25;

// The mix never reaches full scale: a peak limiter holds every sample at or below this ceiling
// (about -1 dBFS). It reacts at once to a louder frame and lets go over about a fifth of a
// second, so an explosion over music ducks the mix instead of clipping it.
constexpr float kCeiling = 0.89f;
constexpr double kReleaseSeconds = 0.2;

struct DeviceState {
  std::mutex mutex;  // guards voices and cursors; the SDL callback takes it for one buffer
  std::vector<AudioVoice> voices;
  std::map<std::uint64_t, double> cursors;  // serial -> seconds into the clip
  SDL_AudioDeviceID device = 0;
  bool sdlAudioInitialised = false;
  float limiterGain = 1.0f;  // the callback thread's, under the mutex like the rest
};

DeviceState& state() {
  static DeviceState instance;
  return instance;
}

// Linked across channels, so the stereo image does not shift while it works.
void Limit(float* out, int frames, int channels, int rate, float& gain) {
  const float release = static_cast<float>(1.0 - std::exp(-1.0 / (kReleaseSeconds * rate)));
  for (int f = 0; f < frames; ++f) {
    float* frame = out + static_cast<std::size_t>(f) * channels;
    float peak = 0.0f;
    for (int c = 0; c < channels; ++c) {
      if (!std::isfinite(frame[c])) frame[c] = 0.0f;
      peak = std::max(peak, std::abs(frame[c]));
    }
    gain += (1.0f - gain) * release;
    if (peak * gain > kCeiling) gain = kCeiling / peak;
    for (int c = 0; c < channels; ++c) frame[c] *= gain;
  }
}

void Callback(void*, Uint8* stream, int length) {
  const int frames = length / static_cast<int>(sizeof(float) * 2);
  AudioDevice::Mix(reinterpret_cast<float*>(stream), frames, 2, 44100);
}

}  // namespace

bool AudioDevice::OpenSdl() {
  Close();
  auto& s = state();
  if (!s.sdlAudioInitialised) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Log::Warning(std::string("Audio: no SDL audio (") + SDL_GetError() + "); sound is off");
      return false;
    }
    s.sdlAudioInitialised = true;
  }
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = Callback;
  SDL_AudioSpec have{};
  // No changes allowed: the callback mixes exactly this format.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    Log::Warning(std::string("Audio: cannot open the audio device (") + SDL_GetError() +
                 "); sound is off");
    return false;
  }
  s.device = device;
  SDL_PauseAudioDevice(device, 0);
  return true;
}

void AudioDevice::Close() {
  auto& s = state();
  if (s.device != 0) {
    SDL_CloseAudioDevice(s.device);  // waits for a running callback
    s.device = 0;
  }
  if (s.sdlAudioInitialised) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.sdlAudioInitialised = false;
  }
}

std::string AudioDevice::name() { return state().device != 0 ? "sdl" : "null"; }
bool AudioDevice::isOpen() { return state().device != 0; }

void AudioDevice::Publish(std::vector<AudioVoice> voices) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.voices = std::move(voices);
  // Positions of voices that are no longer heard are dropped: a voice that comes back (after the
  // global pause) starts from the published clock.
  for (auto it = s.cursors.begin(); it != s.cursors.end();) {
    const bool live = std::any_of(s.voices.begin(), s.voices.end(),
                                  [&](const AudioVoice& v) { return v.serial == it->first; });
    it = live ? std::next(it) : s.cursors.erase(it);
  }
}

void AudioDevice::Mix(float* out, int frames, int channels, int rate) {
  if (out == nullptr || frames <= 0 || channels <= 0) return;
  std::fill(out, out + static_cast<std::size_t>(frames) * channels, 0.0f);
  if (rate <= 0) return;
  const float master = AudioListener::volume();
  auto& s = state();
  std::lock_guard lock(s.mutex);
  for (const AudioVoice& voice : s.voices) {
    if (!voice.clip || voice.clip->frames() == 0) continue;
    const AudioClip& clip = *voice.clip;
    const double length = clip.lengthSeconds();
    auto [slot, fresh] = s.cursors.try_emplace(voice.serial, voice.time);
    double& cursor = slot->second;
    if (!fresh && std::abs(cursor - voice.time) > kMaxDrift) cursor = voice.time;
    const double step = voice.pitch / rate;
    const float gain = voice.volume * master;
    for (int f = 0; f < frames; ++f) {
      if (cursor >= length) {
        if (!voice.loop) break;
        cursor = std::fmod(cursor, length);
      }
      // Linear interpolation between the two nearest frames of the clip.
      const double position = cursor * clip.frequency();
      const auto index = static_cast<std::size_t>(position);
      const float t = static_cast<float>(position - static_cast<double>(index));
      for (int c = 0; c < channels; ++c) {
        const int from = std::min(c, clip.channels() - 1);  // mono goes to every channel
        const float a = clip.Sample(index, from);
        const float b = clip.Sample(index + 1, from);
        out[static_cast<std::size_t>(f) * channels + c] += gain * (a + (b - a) * t);
      }
      cursor += step;
    }
  }
  Limit(out, frames, channels, rate, s.limiterGain);
}

void AudioDevice::Reset() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.voices.clear();
  s.cursors.clear();
  s.limiterGain = 1.0f;
}

}  // namespace engine
