#pragma once
// The audio module's start-up: resource loaders for audio clips (.wav .ogg), the scene
// components (AudioSource, AudioListener) and the per-frame advance of the playback clocks.

namespace engine {

class Engine;

/// Registers the loaders and components (again on each call: registering replaces).
void RegisterAudioTypes();
/// RegisterAudioTypes(), then a fresh mixer and global pause off, and the engine's hooks: clocks
/// advance with the frame's unscaled time after the GUI pass; sound stops at shutdown.
void InstallAudio(Engine& engine);

}  // namespace engine
