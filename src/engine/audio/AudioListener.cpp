#include "engine/audio/AudioListener.hpp"

#include <algorithm>
#include <atomic>

namespace engine {
namespace {
// The device's thread reads the volume, so both live in atomics.
std::atomic<bool> paused{false};
std::atomic<float> masterVolume{1.0f};
}  // namespace

bool AudioListener::pause() { return paused.load(); }
void AudioListener::SetPause(bool value) { paused.store(value); }
float AudioListener::volume() { return masterVolume.load(); }
void AudioListener::SetVolume(float value) { masterVolume.store(std::clamp(value, 0.0f, 1.0f)); }

void AudioListener::Reset() {
  paused.store(false);
  masterVolume.store(1.0f);
}

}  // namespace engine
