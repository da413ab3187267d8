#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/platform/ShortestDecimal.hpp"

namespace engine {
namespace {

/// "d.ddde+XX", as the standard library's shortest scientific to_chars writes it.
std::string Scientific(Decimal decimal) {
  const std::string digits = std::to_string(decimal.significand);
  const int exponent = decimal.exponent + static_cast<int>(digits.size()) - 1;
  std::string text = digits.substr(0, 1);
  if (digits.size() > 1) text += "." + digits.substr(1);
  const int magnitude = std::abs(exponent);
  text += exponent < 0 ? "e-" : "e+";
  if (magnitude < 10) text += "0";
  return text + std::to_string(magnitude);
}

double FromBits(std::uint64_t bits) {
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

TEST(ShortestDecimalTest, KnownDigits) {
  struct Case {
    double value;
    std::uint64_t significand;
    int exponent;
  };
  const std::vector<Case> cases = {
      {1, 1, 0},
      {0.1, 1, -1},
      {0.3, 3, -1},
      {0.1 + 0.2, 30000000000000004, -17},
      {1234.56, 123456, -2},
      {1e15, 1, 15},
      {9007199254740992.0, 9007199254740992, 0},  // 2^53
      {9007199254740994.0, 9007199254740994, 0},
      {1e23, 1, 23},  // the double nearest 1e23 lies below it, yet "1e23" reads back as it
      {8.41e21, 841, 19},
      {5e-324, 5, -324},  // the least subnormal: one digit, rounded up from 4.94
      {1e-323, 1, -323},
      {std::numeric_limits<double>::min(), 22250738585072014, -324},
      {std::numeric_limits<double>::max(), 17976931348623157, 292},
      {std::ldexp(1.0, -1022) * 3, 6675221575521604, -323},
      {123456789012345680.0, 12345678901234568, 1},
      {2.5, 25, -1},
  };
  for (const auto& c : cases) {
    const Decimal decimal = ShortestDecimal(c.value);
    EXPECT_EQ(decimal.significand, c.significand) << c.value;
    EXPECT_EQ(decimal.exponent, c.exponent) << c.value;
  }
}

#if defined(__cpp_lib_to_chars)
// The web build has no floating-point to_chars to compare with; the desktop build checks the
// digits against the standard library's: every power of two and its neighbours (where the step
// below is half the step above), the smallest subnormals, short decimals and their neighbours,
// and random bit patterns.
TEST(ShortestDecimalTest, SameDigitsAsTheStandardLibrary) {
  std::vector<double> values;
  for (int e = -1074; e <= 1023; ++e) {
    const double power = std::ldexp(1.0, e);
    values.insert(values.end(), {power, std::nextafter(power, 0.0),
                                 std::nextafter(power, std::numeric_limits<double>::infinity())});
  }
  for (std::uint64_t bits = 1; bits < 1000; ++bits) values.push_back(FromBits(bits));
  for (int e = -325; e <= 308; e += 7) {
    for (int m = 1; m < 1000; m += 37) {
      const double value = m * std::pow(10.0, e);
      values.insert(values.end(), {value, std::nextafter(value, 0.0)});
    }
  }
  std::mt19937_64 random(7);
  for (int i = 0; i < 200000; ++i) values.push_back(FromBits(random() >> 1));
  int mismatches = 0;
  for (const double value : values) {
    if (!(value > 0) || !std::isfinite(value)) continue;
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    const std::string expected(text, end.ptr);
    const std::string actual = Scientific(ShortestDecimal(value));
    if (actual != expected && ++mismatches <= 10) ADD_FAILURE() << expected << " != " << actual;
  }
  EXPECT_EQ(mismatches, 0);
}
#endif

}  // namespace
}  // namespace engine
