#pragma once
// The engine's per-frame modules (input, GUI, rendering, audio, physics) installed into one
// engine, the same way for the runner and the test harness.

namespace engine {

class Engine;

/// Forgets the input and GUI state of an earlier engine (they are per process), then installs
/// input, GUI, rendering, audio and physics into `engine`, in that order. Call once per engine.
void InstallEngineModules(Engine& engine);

}  // namespace engine
