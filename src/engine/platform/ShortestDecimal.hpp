#pragma once
// The shortest decimal that reads back as a given double, computed alike in every build (the
// web toolchain's standard library has no floating-point to_chars): the same digits as the
// standard library's shortest to_chars, in a few multiplications.

#include <cstdint>

namespace engine {

/// `significand` × 10^`exponent`, the significand without trailing zeros (at most 17 digits).
struct Decimal {
  std::uint64_t significand;
  int exponent;
};

/// The decimal of fewest digits that reads back as the finite, positive `value`; of several,
/// the one nearest `value`, a tie going to the even significand.
Decimal ShortestDecimal(double value);

}  // namespace engine
