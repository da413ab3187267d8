#include "engine/platform/ShortestDecimal.hpp"

#include <array>
#include <cstring>

// The rounding interval of the double c × 2^q is scaled by the power of ten 10^-k that leaves
// about two digits of its width: the decimals of the form d × 10^k (or d × 10^(k+1), one digit
// shorter) inside it are then found by comparing whole numbers, with no loop over lengths. The
// products are rounded to odd, which keeps exact and inexact results apart.

namespace engine {
namespace {

struct Uint128 {
  std::uint64_t high;
  std::uint64_t low;
};

/// The full product of two 64-bit numbers.
Uint128 Multiply(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
  __extension__ typedef unsigned __int128 Wide;  // NOLINT(modernize-use-using)
  const Wide product = static_cast<Wide>(a) * b;
  return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
#else
  const std::uint64_t aLow = a & 0xFFFFFFFFu;
  const std::uint64_t aHigh = a >> 32;
  const std::uint64_t bLow = b & 0xFFFFFFFFu;
  const std::uint64_t bHigh = b >> 32;
  const std::uint64_t lowLow = aLow * bLow;
  const std::uint64_t lowHigh = aLow * bHigh;
  const std::uint64_t highLow = aHigh * bLow;
  const std::uint64_t middle = (lowLow >> 32) + (lowHigh & 0xFFFFFFFFu) + (highLow & 0xFFFFFFFFu);
  return {aHigh * bHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
          (middle << 32) | (lowLow & 0xFFFFFFFFu)};
#endif
}

/// floor(log2(10^e)) for |e| <= 1650.
constexpr int FloorLog2Pow10(int e) { return (e * 1741647) >> 19; }
/// floor(log10(2^q)) for |q| <= 1650.
constexpr int FloorLog10Pow2(int q) { return (q * 1262611) >> 22; }
/// floor(log10(3/4 × 2^q)) for |q| <= 1650.
constexpr int FloorLog10ThreeQuartersPow2(int q) { return (q * 1262611 - 524031) >> 22; }

/// The powers 10^e that scale the intervals of all finite doubles.
constexpr int kLowestPower = -292;
constexpr int kHighestPower = 324;

/// A whole number of 32-bit words, lowest first, wide enough for 10^324 and for 2^1120.
using Big = std::array<std::uint32_t, 36>;

/// Bits p to p + 31 of `n`; bits below 0 are zero.
constexpr std::uint32_t BitsAt(const Big& n, int p) {
  const int word = p >= 0 ? p / 32 : -((31 - p) / 32);
  const int shift = p - 32 * word;
  const int size = static_cast<int>(n.size());
  const std::uint64_t low = word >= 0 && word < size ? n[word] : 0;
  const std::uint64_t high = word + 1 >= 0 && word + 1 < size ? n[word + 1] : 0;
  return static_cast<std::uint32_t>(((high << 32) | low) >> shift);
}

/// floor(n / 2^shift) + 1, which must lie below 2^128; a negative shift multiplies.
constexpr Uint128 ShiftedPlusOne(const Big& n, int shift) {
  std::uint64_t words[4] = {};
  for (int i = 0; i < 4; ++i) words[i] = BitsAt(n, shift + 32 * i);
  const std::uint64_t low = ((words[1] << 32) | words[0]) + 1;
  const std::uint64_t high = ((words[3] << 32) | words[2]) + (low == 0 ? 1 : 0);
  return {high, low};
}

/// g(e) = floor(10^e × 2^(127 - floor(log2(10^e)))) + 1: 10^e with its leading bit at bit 127,
/// a little above its true value, for e from kLowestPower to kHighestPower.
constexpr auto kPowersOfTen = [] {
  std::array<Uint128, kHighestPower - kLowestPower + 1> powers{};
  // 10^e for e >= 0, by multiplying.
  Big power{};
  power[0] = 1;
  for (int e = 0; e <= kHighestPower; ++e) {
    powers[e - kLowestPower] = ShiftedPlusOne(power, FloorLog2Pow10(e) - 127);
    std::uint64_t carry = 0;
    for (auto& word : power) {
      const std::uint64_t product = std::uint64_t{word} * 10 + carry;
      word = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
  }
  // floor(2^kBits / 10^m) for m = -e > 0, by dividing; dividing that again by a power of two
  // floors the same as dividing 2^kBits by both.
  constexpr int kBits = 1120;
  Big quotient{};
  quotient[kBits / 32] = std::uint32_t{1} << (kBits % 32);
  for (int m = 1; m <= -kLowestPower; ++m) {
    std::uint64_t remainder = 0;
    for (auto word = quotient.rbegin(); word != quotient.rend(); ++word) {
      const std::uint64_t part = (remainder << 32) | *word;
      *word = static_cast<std::uint32_t>(part / 10);
      remainder = part % 10;
    }
    powers[-m - kLowestPower] = ShiftedPlusOne(quotient, kBits - (127 - FloorLog2Pow10(-m)));
  }
  return powers;
}();

/// g × cp / 2^128 (the top 64 of its 192 bits), the lowest bit set when the rest is not zero.
std::uint64_t RoundToOdd(Uint128 g, std::uint64_t cp) {
  const Uint128 x = Multiply(g.low, cp);
  const Uint128 y = Multiply(g.high, cp);
  const std::uint64_t middle = y.low + x.high;
  const std::uint64_t carry = middle < x.high ? 1 : 0;
  // g exceeds the true power by less than one unit, so an exact product shows as 0 or 1 here.
  return (y.high + carry) | (middle > 1 ? 1 : 0);
}

/// `significand` × 10^`exponent` with the trailing zeros of the significand (at most 16) moved
/// to the exponent, eight, four, two and one at a time.
Decimal WithoutTrailingZeros(std::uint64_t significand, int exponent) {
  for (int i = 0; i < 2 && significand % 100000000 == 0; ++i) {
    significand /= 100000000;
    exponent += 8;
  }
  if (significand % 10000 == 0) {
    significand /= 10000;
    exponent += 4;
  }
  if (significand % 100 == 0) {
    significand /= 100;
    exponent += 2;
  }
  if (significand % 10 == 0) {
    significand /= 10;
    exponent += 1;
  }
  return {significand, exponent};
}

}  // namespace

Decimal ShortestDecimal(double value) {
  constexpr int kFractionBits = 52;
  constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << kFractionBits;
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const std::uint64_t fraction = bits & (kHiddenBit - 1);
  const auto biasedExponent = static_cast<int>((bits >> kFractionBits) & 0x7FF);
  // value = c × 2^q.
  std::uint64_t c = fraction;
  int q = -1074;
  if (biasedExponent != 0) {
    c = fraction | kHiddenBit;
    q = biasedExponent - 1075;
  }
  // The interval's ends lie half a step below and above; at a power of two the step below is
  // half the step above. Ends read back as the value when c is even (ties round to even).
  const bool lowerIsCloser = fraction == 0 && biasedExponent > 1;
  const std::uint64_t cb = c << 2;
  const std::uint64_t cbLower = cb - 2 + (lowerIsCloser ? 1 : 0);
  const std::uint64_t cbUpper = cb + 2;
  const int k = lowerIsCloser ? FloorLog10ThreeQuartersPow2(q) : FloorLog10Pow2(q);
  const int h = q + FloorLog2Pow10(-k) + 1;
  const Uint128 g = kPowersOfTen[-k - kLowestPower];
  // The value and the ends, times 4 × 10^-k, rounded to odd.
  const std::uint64_t vb = RoundToOdd(g, cb << h);
  const std::uint64_t endsOut = c % 2;
  const std::uint64_t lower = RoundToOdd(g, cbLower << h) + endsOut;
  const std::uint64_t upper = RoundToOdd(g, cbUpper << h) - endsOut;

  const std::uint64_t s = vb / 4;
  if (s >= 10) {
    // One digit shorter: at most one multiple of 10^(k+1) lies inside.
    const std::uint64_t shorter = s / 10;
    const bool belowInside = lower <= 40 * shorter;
    const bool aboveInside = 40 * shorter + 40 <= upper;
    if (belowInside != aboveInside)
      return WithoutTrailingZeros(shorter + (aboveInside ? 1 : 0), k + 1);
  }
  // A multiple of ten here would have been found one digit shorter, unless s < 10.
  const bool belowInside = lower <= 4 * s;
  const bool aboveInside = 4 * s + 4 <= upper;
  std::uint64_t digits = s + (aboveInside ? 1 : 0);
  if (belowInside == aboveInside) {
    // Both neighbours read back: the nearer one, a tie to the even one.
    const std::uint64_t middle = 4 * s + 2;
    digits = s + (vb > middle || (vb == middle && s % 2 != 0) ? 1 : 0);
  }
  if (digits == 10) return {1, k + 1};
  return {digits, k};
}

}  // namespace engine
