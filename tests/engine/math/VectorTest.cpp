/*
 * Exercises the vector types with small hand-computed cases, concentrating on the inputs where a
 * plain formula would divide by zero, overshoot or pick the wrong sign. Equality itself has a
 * tolerance, so its limits are pinned by the first test and the EXPECT_EQ and EXPECT_TRUE checks
 * in the others inherit them. Where a result must be exact, the near-comparison is given a
 * tolerance of zero.
 */
#include <gtest/gtest.h>

#include "engine/math/MathAssertions.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/math/Vector4.hpp"

namespace engine {
namespace {

TEST(VectorTest, EqualityToleratesTinyDifferencesOnly) {
  EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1.000001f, 2, 3));
  // The tolerance lies between a difference of about 1e-6, accepted above, and 1e-4, refused here.
  EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1.0001f, 2, 3));
  EXPECT_TRUE(Vector3(1, 2, 3) != Vector3(1, 2, 3.1f));
  EXPECT_TRUE(Vector2(5, 5) == Vector2(5, 5.000001f));
  EXPECT_FALSE(Vector2(5, 5) == Vector2(5.0001f, 5));
  EXPECT_TRUE(Vector4(0, 0, 0, 1) == Vector4(0, 0, 0, 1.000001f));
}

TEST(VectorTest, NormalizeOfTinyVectorIsZeroNotNaN) {
  // Too short to have a reliable direction, so the result is zero and not (1, 0, 0). Callers can
  // get a zero vector back and must not assume unit length.
  EXPECT_EQ(Vector3(1e-7f, 0, 0).normalized(), Vector3::zero());
  EXPECT_EQ(Vector2(0, 0).normalized(), Vector2::zero());
  Vector3 v(0, 3, 4);
  v.Normalize();
  EXPECT_VEC3_NEAR(v, Vector3(0, 0.6f, 0.8f), 1e-6f);
}

TEST(VectorTest, CrossFollowsTheLeftHandedAxes) {
  const struct {
    Vector3 a, b, expected;
  } cases[] = {
      {Vector3::up(), Vector3::forward(), Vector3::right()},
      {Vector3::forward(), Vector3::right(), Vector3::up()},
      {Vector3::right(), Vector3::up(), Vector3::forward()},
      {Vector3::forward(), Vector3::up(), Vector3::left()},
      {Vector3(2, 0, 0), Vector3(0, 3, 0), Vector3(0, 0, 6)},
  };
  // Swapping the operands flips the result: up with forward gives right, forward with up gives
  // left.
  for (const auto& c : cases) EXPECT_VEC3_NEAR(Vector3::Cross(c.a, c.b), c.expected, 1e-6f);
}

TEST(VectorTest, AngleIsUnsignedDegreesAndZeroForZeroVectors) {
  const struct {
    Vector3 a, b;
    float degrees;
  } cases[] = {
      {Vector3::right(), Vector3::up(), 90},      {Vector3::right(), Vector3(1, 1, 0), 45},
      {Vector3::forward(), Vector3::back(), 180}, {Vector3(3, 0, 0), Vector3(5, 0, 0), 0},
      {Vector3::zero(), Vector3::up(), 0},        {Vector3(1, 0, 0), Vector3(-1, 1, 0), 135},
  };
  // A zero vector has no direction; the angle is defined as 0 instead of dividing by its length.
  for (const auto& c : cases) EXPECT_NEAR(Vector3::Angle(c.a, c.b), c.degrees, 1e-3f);
  // The sign is positive when the cross product of from and to points along the axis: forward with
  // right gives up.
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90, 1e-3f);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90, 1e-3f);
  EXPECT_NEAR(Vector2::Angle(Vector2::right(), Vector2(-1, 0)), 180, 1e-3f);
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::right(), Vector2::down()), -90, 1e-3f);
}

TEST(VectorTest, ProjectReflectAndClamp) {
  // The target's length cancels out: the dot product 8 over the squared length 4 is 2, and 2 * (0,
  // 2, 0) = (0, 4, 0).
  EXPECT_VEC3_NEAR(Vector3::Project(Vector3(3, 4, 5), Vector3(0, 2, 0)), Vector3(0, 4, 0), 1e-6f);
  EXPECT_VEC3_NEAR(Vector3::Project(Vector3(3, 4, 5), Vector3::zero()), Vector3::zero(), 0.0f);
  // What remains after taking the projection (0, 4, 0) away.
  EXPECT_VEC3_NEAR(Vector3::ProjectOnPlane(Vector3(3, 4, 5), Vector3(0, 2, 0)), Vector3(3, 0, 5),
                   1e-6f);
  EXPECT_VEC3_NEAR(Vector3::Reflect(Vector3(1, -1, 0), Vector3::up()), Vector3(1, 1, 0), 1e-6f);
  // The length is 50, so each component is scaled by 5 / 50.
  EXPECT_VEC3_NEAR(Vector3::ClampMagnitude(Vector3(0, 30, 40), 5), Vector3(0, 3, 4), 1e-5f);
  EXPECT_VEC3_NEAR(Vector3::ClampMagnitude(Vector3(0, 3, 4), 10), Vector3(0, 3, 4), 0.0f);
  const Vector2 bounced = Vector2::Reflect(Vector2(1, -1), Vector2::up());
  EXPECT_TRUE(bounced == Vector2(1, 1));
}

TEST(VectorTest, MoveTowardsAndLerpStopAtTheTarget) {
  EXPECT_VEC3_NEAR(Vector3::MoveTowards(Vector3::zero(), Vector3(0, 0, 10), 3), Vector3(0, 0, 3),
                   1e-6f);
  // A step longer than the distance left lands exactly on the target.
  EXPECT_VEC3_NEAR(Vector3::MoveTowards(Vector3::zero(), Vector3(0, 0, 10), 30), Vector3(0, 0, 10),
                   0.0f);
  EXPECT_VEC3_NEAR(Vector3::Lerp(Vector3::zero(), Vector3::one(), 2.0f), Vector3::one(), 0.0f);
  EXPECT_VEC3_NEAR(Vector3::LerpUnclamped(Vector3::zero(), Vector3::one(), 2.0f), Vector3(2, 2, 2),
                   0.0f);
  // The distance is 5, so a step of 2.5 covers half of it.
  EXPECT_TRUE(Vector2::MoveTowards({0, 0}, {3, 4}, 2.5f) == Vector2(1.5f, 2.0f));
}

TEST(VectorTest, SmoothDampReachesTheTarget) {
  Vector3 value, velocity;
  const Vector3 target(4, -2, 8);
  // velocity is carried from one call to the next, so it has to live outside the loop. The 500
  // steps of 0.02 add up to 10, fifty times the 0.2 given for smoothing.
  for (int i = 0; i < 500; ++i) value = Vector3::SmoothDamp(value, target, velocity, 0.2f, 0.02f);
  EXPECT_VEC3_NEAR(value, target, 1e-3f);
}

TEST(VectorTest, ConversionsKeepSharedComponents) {
  EXPECT_VEC3_NEAR(ToVector3(Vector2(1, 2)), Vector3(1, 2, 0), 0.0f);
  EXPECT_VEC3_NEAR(ToVector3(Vector2(1, 2), 5), Vector3(1, 2, 5), 0.0f);
  EXPECT_TRUE(ToVector2(Vector3(1, 2, 3)) == Vector2(1, 2));
  // w becomes 1, so a matrix applies its translation to the converted vector.
  EXPECT_TRUE(ToVector4(Vector3(1, 2, 3)) == Vector4(1, 2, 3, 1));
}

}  // namespace
}  // namespace engine
