/*
 * Checks colour blending, tinting and the conversion to bytes, with alpha treated like the other
 * channels throughout.
 */
#include <gtest/gtest.h>

#include "engine/math/Color.hpp"

namespace engine {
namespace {

TEST(ColorTest, LerpClampsAndBlendsAlpha) {
  EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
  // A factor of 2 is clamped to 1 and gives the end colour.
  EXPECT_EQ(Color::Lerp(Color::clear(), Color::red(), 2.0f), Color::red());
  EXPECT_EQ(Color::Lerp(Color::clear(), Color::red(), 0.25f), Color(0.25f, 0, 0, 0.25f));
  // Unclamped, the factor 2 doubles the step from black to gray, 0.5 to 1; alpha is 1 at both ends
  // and stays.
  EXPECT_EQ(Color::LerpUnclamped(Color::black(), Color::gray(), 2.0f), Color::white());
}

TEST(ColorTest, TintMultipliesChannels) {
  EXPECT_EQ(Color(1, 0.5f, 0.2f, 0.8f) * Color(0.5f, 0.5f, 1, 0.5f),
            Color(0.5f, 0.25f, 0.2f, 0.4f));
  EXPECT_FALSE(Color::white() == Color(1, 1, 1, 0.99f));
}

TEST(ColorTest, Color32ClampsAndRoundsToBytes) {
  // 0.5 * 255 is 127.5 and rounds up to 128; cutting off would give 127.
  EXPECT_EQ(Color32::FromColor(Color(1.5f, -0.2f, 0.5f, 1)), Color32(255, 0, 128, 255));
  EXPECT_EQ(Color32::FromColor(Color32(12, 200, 77, 3).ToColor()), Color32(12, 200, 77, 3));
}

}  // namespace
}  // namespace engine
