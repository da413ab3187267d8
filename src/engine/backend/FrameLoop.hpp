#pragma once
// The runner's loop: frames until a quit request, a closed window or a frame budget.

#include <cstdint>
#include <optional>

namespace engine {

class Backend;
class Engine;

/// Runs frames; returns how many ran. Stops when the application asked to quit, the backend's
/// window closed, or `maxFrames` frames have run.
std::int64_t RunFrameLoop(Engine& engine, Backend& backend, std::optional<std::int64_t> maxFrames);

}  // namespace engine
