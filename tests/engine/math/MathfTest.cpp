/*
 * Checks the scalar helpers at the places where they are easy to get wrong: wrap-around, clamping,
 * equal ends, halves and time steps. Cases with many inputs run from tables, with a trace that
 * names the failing row. Expected values are worked out by hand, so they don't depend on the
 * functions under test.
 */
#include <gtest/gtest.h>

#include "engine/math/Mathf.hpp"

namespace engine {
namespace {

// One input with both results: repeat lies in [0, length), while pingPong reaches length itself
// before it turns back.
struct WrapCase {
  float value, length, repeat, pingPong;
};

TEST(MathfTest, RepeatAndPingPongWrapNegativeAndLargeValues) {
  // For length 3, the value 4 repeats to 1 and ping-pongs to 2 * 3 - 4 = 2; -1 gives 2 and 1. At 3
  // the two part: 0 and 3.
  const WrapCase cases[] = {
      {0.0f, 3.0f, 0.0f, 0.0f}, {2.5f, 3.0f, 2.5f, 2.5f},     {3.0f, 3.0f, 0.0f, 3.0f},
      {4.0f, 3.0f, 1.0f, 2.0f}, {-1.0f, 3.0f, 2.0f, 1.0f},    {-3.0f, 3.0f, 0.0f, 3.0f},
      {7.5f, 3.0f, 1.5f, 1.5f}, {725.0f, 360.0f, 5.0f, 5.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_NEAR(Mathf::Repeat(c.value, c.length), c.repeat, 1e-5f);
    EXPECT_NEAR(Mathf::PingPong(c.value, c.length), c.pingPong, 1e-5f);
  }
  // A value a hair below a multiple must not come back as length itself.
  EXPECT_LT(Mathf::Repeat(-1e-8f, 360.0f), 360.0f);
}

// Results lie above -180 and up to 180: half a turn counts as positive, and 0 to -181 is shorter
// as +179.
TEST(MathfTest, DeltaAngleTakesTheShortWayRound) {
  const struct {
    float current, target, delta;
  } cases[] = {{10, 30, 20},  {30, 10, -20}, {350, 10, 20},  {10, 350, -20},
               {0, 180, 180}, {0, 540, 180}, {-720, 90, 90}, {0, -181, 179}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target);
    EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.delta, 1e-4f);
  }
  // Half of the 20 degrees from 350 to 10. The result is not wrapped, so it is 360 and not 0.
  EXPECT_NEAR(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f, 1e-4f);
}

TEST(MathfTest, InterpolationClampsAndHandlesEqualEnds) {
  EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, 1.5f), 4.0f);
  EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, -1.0f), 2.0f);
  EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
  // Ends may run downwards: (3.5 - 4) / (2 - 4) = 0.25.
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(4.0f, 2.0f, 3.5f), 0.25f);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 2.0f, 3.0f), 0.0f);  // no division by zero
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
}

TEST(MathfTest, MoveTowardsNeverOvershoots) {
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, 1.0f, 0.3f), 0.3f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, 1.0f, 5.0f), 1.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, -1.0f, 0.3f), -0.3f);
  // Moves up through 360, the short way, and not down towards 10.
  EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
}

TEST(MathfTest, ApproximatelyIsRelativeToMagnitude) {
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.0001f));
  // A difference of 0.05 passes at this size, while 0.0001 is too much next to 1.
  EXPECT_TRUE(Mathf::Approximately(100000.0f, 100000.05f));
  EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
  EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-6f));
}

TEST(MathfTest, SignAndRoundingEdges) {
  // Zero counts as positive, so the sign is never 0.
  EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-0.5f), -1.0f);
  // Halves go to the even neighbour: 2.5 down to 2, 3.5 up to 4.
  EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
  EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
  EXPECT_EQ(Mathf::RoundToInt(-2.5f), -2);
  // Floor goes down, where a plain cast to int would give 0.
  EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
  EXPECT_EQ(Mathf::CeilToInt(0.1f), 1);
}

TEST(MathfTest, SmoothDampConvergesWithoutOvershootAndRespectsMaxSpeed) {
  for (const float dt : {0.001f, 0.02f, 0.1f, 1.0f}) {
    SCOPED_TRACE(dt);
    // The velocity is the state that SmoothDamp updates from call to call; it starts at rest for
    // each step size.
    float value = 0.0f, velocity = 0.0f;
    float previous = value;
    // Covers about 20 seconds whatever the step, for example some 200 steps of 0.1. The step of
    // 1.0 is longer than the smoothing time of 0.3, where a simple spring would overshoot.
    for (int i = 0; i < static_cast<int>(20.0f / dt); ++i) {
      value = Mathf::SmoothDamp(value, 10.0f, velocity, 0.3f, dt);
      ASSERT_LE(value, 10.0f);
      ASSERT_GE(value, previous);
      previous = value;
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);
  }
  float value = 0.0f, velocity = 0.0f;
  for (int i = 0; i < 10; ++i) {
    const float before = value;
    value = Mathf::SmoothDamp(value, 1000.0f, velocity, 0.1f, 0.02f, 5.0f);
    // With a top speed of 5, one step of 0.02 may move by 0.1 at most, however far the target is.
    EXPECT_LE(value - before, 5.0f * 0.02f + 1e-4f);
  }
}

}  // namespace
}  // namespace engine
