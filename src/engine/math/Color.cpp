/*
 * Blends and compares float colours and converts them to 8-bit channels.
 */
#include "engine/math/Color.hpp"

#include <cmath>

#include "engine/math/Mathf.hpp"

namespace engine {

Color Color::Lerp(const Color& from, const Color& to, float t) {
  return LerpUnclamped(from, to, Mathf::Clamp01(t));
}

Color Color::LerpUnclamped(const Color& from, const Color& to, float t) {
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a + (to.a - from.a) * t};
}

// Differences add up over the four channels, so several small ones together can make two colours
// unequal.
bool operator==(const Color& x, const Color& y) {
  const Color d = x - y;
  return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-10f;
}

Color32 Color32::FromColor(const Color& c) {
  auto channel = [](float v) {
    // Clamping first keeps the result within 0..255; 0.5 gives 127.5, which rounds to 128.
    return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f));
  };
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

}  // namespace engine
