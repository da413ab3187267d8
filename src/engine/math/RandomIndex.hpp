#pragma once
// Random indexes that are the same in every build: the standard distributions map an engine's
// output differently in each standard library, so those that must match between the desktop
// and the browser are drawn from the raw 32-bit engine here. The mapping is the one the desktop
// library (libstdc++) uses for small ranges, so the desktop's draws are unchanged by it.

#include <cstddef>
#include <cstdint>
#include <random>

namespace engine {

/// A uniformly random index in [0, count) drawn from `engine`; `count` must be from 1 to 2^32.
/// Lemire's multiply-and-shift with rejection: as many draws as the standard library makes.
inline std::size_t RandomIndex(std::mt19937& engine, std::size_t count) {
  const auto range = static_cast<std::uint32_t>(count);  // 2^32 wraps to 0: the whole output
  if (range == 0) return engine();
  std::uint64_t product = std::uint64_t{engine()} * range;
  auto low = static_cast<std::uint32_t>(product);
  if (low < range) {
    const std::uint32_t threshold = (0u - range) % range;
    while (low < threshold) {
      product = std::uint64_t{engine()} * range;
      low = static_cast<std::uint32_t>(product);
    }
  }
  return static_cast<std::size_t>(product >> 32);
}

}  // namespace engine
