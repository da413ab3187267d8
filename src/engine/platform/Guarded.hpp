#pragma once
// One bad call must not stop the frame: the engine runs components' steps, hooks, scene
// builders and message receivers through `Guarded`, which logs what they throw and goes on.

#include <exception>
#include <stdexcept>
#include <utility>

#include "engine/platform/Log.hpp"

namespace engine {

/// Runs `call()`. An exception it throws is logged at level Exception (one that is not a
/// std::exception as "unknown exception in <what>") and does not leave; returns false then.
template <class F>
bool Guarded(F&& call, const char* what = "a guarded call") noexcept {
  try {
    std::forward<F>(call)();
    return true;
  } catch (const std::exception& e) {
    Log::Exception(e);
  } catch (...) {
    Log::Exception(std::runtime_error(std::string("unknown exception in ") + what));
  }
  return false;
}

}  // namespace engine
