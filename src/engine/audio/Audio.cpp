/*
 * Wires sound into the engine at start-up: the type registrations come first, then the mixer and
 * listener state is cleared, and two hooks advance the mixer with the frames and reset it at
 * shutdown.
 */
#include "engine/audio/Audio.hpp"

#include "engine/assets/Resources.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/ComponentRegistry.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/Log.hpp"

namespace engine {

void RegisterAudioTypes() {
  ResourceLoaders::RegisterLoader<AudioClip>(
      {".wav", ".ogg"}, [](const std::filesystem::path& file) -> std::shared_ptr<const AudioClip> {
        std::string error;
        // For a WAV file this normally checks only the header, so samples that turn out bad are
        // logged later, on first use.
        auto clip = AudioClip::FromFileOnFirstUse(file, &error);
        if (!clip) Log::Error("AudioClip: cannot decode " + file.string() + ": " + error);
        return clip;
      });
  ComponentRegistry::Register<AudioSource>("AudioSource");
  ComponentRegistry::Register<AudioListener>("AudioListener");
}

void InstallAudio(Engine& engine) {
  RegisterAudioTypes();
  AudioMixer::Reset();
  AudioListener::Reset();
  engine.hooks().render.push_back([] { AudioMixer::Advance(Time::unscaledDeltaTime()); });
  engine.hooks().shutdown.push_back([] { AudioMixer::Reset(); });
}

}  // namespace engine
