#include "engine/backend/EngineModules.hpp"

#include "engine/audio/Audio.hpp"
#include "engine/gui/GUI.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/Rendering.hpp"

namespace engine {

void InstallEngineModules(Engine& engine) {
  Input::Reset();
  GUI::Reset();
  // Input first: its hook must turn the backend's events into the frame's state before any
  // other module's start-of-frame hook reads them.
  InstallInput(engine);
  InstallGui(engine);
  InstallRender(engine);
  InstallAudio(engine);
  InstallPhysics(engine);
}

}  // namespace engine
