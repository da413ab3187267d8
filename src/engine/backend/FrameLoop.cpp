/*
 * Each pass polls events, advances the engine by the measured time, presents and waits; a closed
 * window ends the loop before that pass's frame is run or counted.
 */
#include "engine/backend/FrameLoop.hpp"

#include "engine/backend/Backend.hpp"
#include "engine/backend/FrameWait.hpp"
#include "engine/core/Engine.hpp"
#include "engine/platform/Application.hpp"

namespace engine {

std::int64_t RunFrameLoop(Engine& engine, Backend& backend, std::optional<std::int64_t> maxFrames) {
  std::int64_t frames = 0;
  while (!Application::quitRequested() && (!maxFrames || frames < *maxFrames)) {
    if (!backend.PollEvents()) break;
    engine.Frame(backend.NextFrameSeconds());
    backend.Present();
    ++frames;
    WaitForNextFrame();
  }
  return frames;
}

}  // namespace engine
