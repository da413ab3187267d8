/*
 * Pins the rotation conventions: left-handed axes, Euler angles in degrees applied z, x, then y,
 * and products that apply their right operand first. Results are mostly judged by what they do to
 * vectors or by whether two rotations match, because q and -q describe the same turn and one
 * rotation can have several sets of Euler angles. The remaining tests cover inputs without a
 * unique answer, such as zero directions and opposite vectors, and the stepping and blending
 * functions. No state is shared between tests.
 */
#include <gtest/gtest.h>

#include "engine/math/MathAssertions.hpp"
#include "engine/math/Quaternion.hpp"

namespace engine {
namespace {

TEST(QuaternionTest, EulerRotatesBasisVectorsTheLeftHandedWay) {
  // Positive yaw turns forward to the right, positive pitch tips forward down, and positive roll
  // lifts right towards up. Each axis gets two or more vectors, since a single one could pass with
  // a wrong axis or sign.
  const struct {
    Vector3 euler, input, expected;
  } cases[] = {
      {{0, 90, 0}, Vector3::forward(), Vector3::right()},
      {{0, 90, 0}, Vector3::right(), Vector3::back()},
      {{0, -90, 0}, Vector3::forward(), Vector3::left()},
      {{0, 180, 0}, Vector3::forward(), Vector3::back()},
      {{90, 0, 0}, Vector3::forward(), Vector3::down()},
      {{90, 0, 0}, Vector3::up(), Vector3::forward()},
      {{-90, 0, 0}, Vector3::forward(), Vector3::up()},
      {{0, 0, 90}, Vector3::right(), Vector3::up()},
      {{0, 0, 90}, Vector3::up(), Vector3::left()},
      {{0, 0, 0}, Vector3(1, 2, 3), Vector3(1, 2, 3)},
      {{0, 90, 0}, Vector3(0, 5, 2), Vector3(2, 5, 0)},  // length and height kept
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.euler));
    EXPECT_VEC3_NEAR(Quaternion::Euler(c.euler) * c.input, c.expected, 1e-5f);
  }
}

TEST(QuaternionTest, EulerAppliesZThenXThenY) {
  const Vector3 cases[] = {{30, 60, 10}, {-45, 120, 200}, {80, -30, 45}, {10, 0, 90}};
  for (const auto& e : cases) {
    SCOPED_TRACE(testing::PrintToString(e));
    // The rightmost factor acts first, so this product reads roll, pitch, yaw from right to left.
    const Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::up()) *
                                Quaternion::AngleAxis(e.x, Vector3::right()) *
                                Quaternion::AngleAxis(e.z, Vector3::forward());
    EXPECT_SAME_ROTATION(Quaternion::Euler(e), composed, 1e-5f);
    const Vector3 v(0.3f, -1.2f, 2.0f);
    // The same order again, but turning the vector three times without multiplying quaternions, so
    // a mistake shared by Euler and the product would still show.
    const Vector3 stepwise = Quaternion::AngleAxis(e.y, Vector3::up()) *
                             (Quaternion::AngleAxis(e.x, Vector3::right()) *
                              (Quaternion::AngleAxis(e.z, Vector3::forward()) * v));
    EXPECT_VEC3_NEAR(Quaternion::Euler(e) * v, stepwise, 1e-5f);
  }
}

TEST(QuaternionTest, EulerAnglesRoundTripNormalisedToZeroTo360) {
  const struct {
    Vector3 input, expected;
  } cases[] = {
      {{10, 20, 30}, {10, 20, 30}},       {{0, 0, 0}, {0, 0, 0}},
      {{-30, 200, -45}, {330, 200, 315}}, {{45, 370, 720}, {45, 10, 0}},
      {{0, -90, 0}, {0, 270, 0}},         {{-89, 0, 0}, {271, 0, 0}},
      {{89, 180, 180}, {89, 180, 180}},   {{30, 359.5f, 0.5f}, {30, 359.5f, 0.5f}},
      {{0, 0, -180}, {0, 0, 180}},        {{-10, -10, -10}, {350, 350, 350}},
      {{370, 0, 0}, {10, 0, 0}},          {{0, 1e-4f, 0}, {0, 1e-4f, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.input));
    // Inputs keep their pitch within 90 degrees of level, counting 370 as 10. Beyond that the same
    // rotation comes back under different angles, and comparing component by component would fail.
    const Vector3 out = Quaternion::Euler(c.input).eulerAngles();
    // 0 and 360 are the same angle: compare on the circle.
    EXPECT_NEAR(Mathf::DeltaAngle(out.x, c.expected.x), 0.0f, 2e-3f) << out.x;
    // DeltaAngle takes the short way round, so 359.999 against 0 counts as 0.001 and not as nearly
    // a full turn.
    EXPECT_NEAR(Mathf::DeltaAngle(out.y, c.expected.y), 0.0f, 2e-3f) << out.y;
    EXPECT_NEAR(Mathf::DeltaAngle(out.z, c.expected.z), 0.0f, 2e-3f) << out.z;
  }
}

TEST(QuaternionTest, EulerAnglesGiveTheSameRotationBackAcrossTheWholeSphere) {
  // Includes pitches past 90 (reported as the equivalent pitch below 90) and the poles.
  for (int ex = -180; ex <= 180; ex += 30) {
    for (int ey = -180; ey <= 360; ey += 45) {
      for (int ez = -90; ez <= 270; ez += 60) {
        // A pitch of 120 with no yaw or roll is the same rotation as pitch 60 with yaw 180 and
        // roll 180. At pitch 90 or -90, yaw and roll turn about the same line, so only their
        // combination is defined.
        const Quaternion q = Quaternion::Euler(static_cast<float>(ex), static_cast<float>(ey),
                                               static_cast<float>(ez));
        const Vector3 e = q.eulerAngles();
        SCOPED_TRACE(testing::Message() << ex << "," << ey << "," << ez);
        for (const float a : {e.x, e.y, e.z}) {
          // The range is half open. A tiny negative angle such as -1e-9 plus 360 rounds to exactly
          // 360 in a float, so wrapping by addition alone is not enough to stay below it.
          EXPECT_GE(a, 0.0f);
          EXPECT_LT(a, 360.0f);
        }
        // The angles may differ from ex, ey and ez; what has to survive is the rotation they
        // rebuild.
        EXPECT_SAME_ROTATION(Quaternion::Euler(e), q, 1e-4f);
      }
    }
  }
}

TEST(QuaternionTest, AngleAxisRoundTripsThroughToAngleAxis) {
  const struct {
    float degrees;
    Vector3 axis;
  } cases[] = {{90, {0, 1, 0}}, {45, {1, 1, 0}}, {170, {0.2f, -0.5f, 1}}, {300, {0, 0, 2}}};
  for (const auto& c : cases) {
    float degrees = 0;
    Vector3 axis;
    // For 300 degrees the half angle is 150 and w is negative. Flipping the sign to make w
    // positive would report 60 degrees about the opposite axis, which the checks below reject.
    Quaternion::AngleAxis(c.degrees, c.axis).ToAngleAxis(degrees, axis);
    EXPECT_NEAR(degrees, c.degrees, 1e-3f);
    // AngleAxis accepts an axis of any nonzero length, such as (0, 0, 2), and the unit axis comes
    // back.
    EXPECT_VEC3_NEAR(axis, c.axis.normalized(), 1e-5f);
  }
  // Starts at a value that cannot pass, so the zero below shows that ToAngleAxis wrote it.
  float degrees = -1;
  Vector3 axis;
  Quaternion::Identity().ToAngleAxis(degrees, axis);
  EXPECT_EQ(degrees, 0.0f);
  // No turn has no particular axis; callers are promised just a unit vector and not which one.
  EXPECT_NEAR(axis.magnitude(), 1.0f, 1e-6f);
  // A zero axis has no direction to turn about, so the result is no rotation rather than NaN.
  EXPECT_EQ(Quaternion::AngleAxis(90, Vector3::zero()), Quaternion::Identity());
}

TEST(QuaternionTest, LookRotationPointsZAlongForwardAndKeepsUpUp) {
  const Vector3 forwards[] = {{0, 0, 1}, {1, 0, 0},      {0, 0, -3},
                              {1, 1, 1}, {-2, -1, 0.5f}, {0, 0.2f, -1}};
  for (const auto& f : forwards) {
    SCOPED_TRACE(testing::PrintToString(f));
    const Quaternion q = Quaternion::LookRotation(f);
    EXPECT_VEC3_NEAR(q * Vector3::forward(), f.normalized(), 1e-5f);
    EXPECT_NEAR((q * Vector3::right()).y, 0.0f, 1e-5f);  // no roll
    // A level right vector also fits an upside-down pose; a positive y of up rules that out.
    EXPECT_GT((q * Vector3::up()).y, 0.0f);
  }
  EXPECT_NEAR(Quaternion::LookRotation(Vector3::right()).eulerAngles().y, 90.0f, 1e-3f);
  // Custom up: lying on the back, looking up, with the head towards +z.
  const Quaternion lying = Quaternion::LookRotation(Vector3::up(), Vector3::forward());
  EXPECT_VEC3_NEAR(lying * Vector3::forward(), Vector3::up(), 1e-5f);
  EXPECT_VEC3_NEAR(lying * Vector3::up(), Vector3::forward(), 1e-5f);
}

TEST(QuaternionTest, LookRotationDegenerateInputs) {
  // With no direction to look in, the answer is the identity.
  EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::Identity());
  // Forward parallel to up still looks where it was asked to.
  for (const Vector3 f : {Vector3::up(), Vector3::down(), Vector3(0, -5, 0)}) {
    // Roll is undetermined when forward and up are parallel, because their cross product is zero.
    // Only the viewing direction is checked, so callers should not depend on the roll.
    EXPECT_VEC3_NEAR(Quaternion::LookRotation(f) * Vector3::forward(), f.normalized(), 1e-5f);
  }
}

TEST(QuaternionTest, FromToRotationTurnsFromIntoToIncludingOpposites) {
  const struct {
    Vector3 from, to;
  } cases[] = {{{1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {0, 0, -1}},    {{1, 0, 0}, {-3, 0, 0}},
               {{0, 2, 0}, {0, -1, 0}}, {{1, 2, 3}, {-1, 0.5f, 2}}, {{1, 1, 0}, {1, 1, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.from) + " -> " + testing::PrintToString(c.to));
    // Lengths are ignored, and both sides are normalised for the comparison. For opposites such as
    // (1, 0, 0) and (-3, 0, 0) the cross product is zero and gives no axis; any perpendicular axis
    // is accepted, since only the end position is checked.
    EXPECT_VEC3_NEAR(Quaternion::FromToRotation(c.from, c.to) * c.from.normalized(),
                     c.to.normalized(), 1e-5f);
  }
  // The shortest turn: an axis perpendicular to both.
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(),
                                Quaternion::FromToRotation(Vector3::right(), Vector3(1, 1, 0))),
              45.0f, 1e-2f);
}

TEST(QuaternionTest, InverseUndoesTheRotation) {
  const Quaternion q = Quaternion::Euler(25, -140, 60);
  const Vector3 v(1, -2, 3);
  EXPECT_VEC3_NEAR(Quaternion::Inverse(q) * (q * v), v, 1e-5f);
  EXPECT_SAME_ROTATION(q * Quaternion::Inverse(q), Quaternion::Identity(), 1e-6f);
  // An unnormalised quaternion inverts as well.
  const Quaternion scaled(q.x * 2, q.y * 2, q.z * 2, q.w * 2);
  // Doubling q makes its squared length 4, so multiplying by the conjugate alone would give w = 4.
  // A true inverse also divides by the squared length.
  EXPECT_SAME_ROTATION(scaled * Quaternion::Inverse(scaled), Quaternion::Identity(), 1e-5f);
}

TEST(QuaternionTest, CompositionAppliesRightOperandFirst) {
  const Quaternion yaw = Quaternion::Euler(0, 90, 0), pitch = Quaternion::Euler(90, 0, 0);
  // Pitch down first, then yaw: still looking down.
  EXPECT_VEC3_NEAR((yaw * pitch) * Vector3::forward(), Vector3::down(), 1e-5f);
  // Yaw to the right first, then pitch about world x: right stays right.
  EXPECT_VEC3_NEAR((pitch * yaw) * Vector3::forward(), Vector3::right(), 1e-5f);
}

TEST(QuaternionTest, AngleBetweenRotations) {
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 30, 0), Quaternion::Euler(0, 100, 0)), 70.0f,
              1e-2f);
  // A yaw of 270 is 90 degrees away by the short way round.
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 0, 0), Quaternion::Euler(0, 270, 0)), 90.0f,
              1e-2f);
  // Exact zero is asked for although acos magnifies rounding: a dot product of 1 - 6e-8 would
  // already read as about 0.04 degrees.
  EXPECT_EQ(Quaternion::Angle(Quaternion::Euler(10, 20, 30), Quaternion::Euler(10, 20, 30)), 0.0f);
}

TEST(QuaternionTest, EqualityTreatsNegatedQuaternionAsSameRotation) {
  const Quaternion q = Quaternion::Euler(10, 20, 30);
  EXPECT_TRUE(q == Quaternion(-q.x, -q.y, -q.z, -q.w));
  // Rotations one degree apart have a dot product of about 0.99996, and they must still compare as
  // different.
  EXPECT_FALSE(q == Quaternion::Euler(10, 20, 31));
  EXPECT_TRUE(q != Quaternion::Identity());
}

TEST(QuaternionTest, SlerpAndLerpFollowTheShortArcAndClampT) {
  const Quaternion a = Quaternion::Identity(), b = Quaternion::Euler(0, 90, 0);
  // The same rotation as b, but its dot product with a is negative. Blending without a sign flip
  // would go the long way round and reach yaw -135 at the middle.
  const Quaternion negB(-b.x, -b.y, -b.z, -b.w);
  for (const Quaternion& end : {b, negB}) {
    EXPECT_SAME_ROTATION(Quaternion::Slerp(a, end, 0.5f), Quaternion::Euler(0, 45, 0), 1e-5f);
    // At the midpoint a straight blend points exactly halfway by symmetry, so Lerp and Slerp
    // agree. At 0.25 a normalised straight blend would give about 21.6 degrees instead of 22.5, so
    // that value is checked for Slerp alone.
    EXPECT_SAME_ROTATION(Quaternion::Lerp(a, end, 0.5f), Quaternion::Euler(0, 45, 0), 1e-5f);
    EXPECT_SAME_ROTATION(Quaternion::Slerp(a, end, 2.0f), b, 1e-5f);
    EXPECT_SAME_ROTATION(Quaternion::Slerp(a, end, -1.0f), a, 1e-5f);
  }
  EXPECT_SAME_ROTATION(Quaternion::Slerp(a, b, 0.25f), Quaternion::Euler(0, 22.5f, 0), 1e-5f);
  // Going half as far again past b gives 90 * 1.5 = 135; a clamped t would stop at 90.
  EXPECT_SAME_ROTATION(Quaternion::SlerpUnclamped(a, b, 1.5f), Quaternion::Euler(0, 135, 0), 1e-5f);
  // Nearly equal rotations take the linear path without dividing by a tiny sine.
  const Quaternion near = Quaternion::Euler(0, 0.01f, 0);
  const Quaternion mid = Quaternion::Slerp(a, near, 0.5f);
  // A NaN from the division would fail this comparison too.
  EXPECT_NEAR(Quaternion::Dot(mid, mid), 1.0f, 1e-6f);
}

TEST(QuaternionTest, RotateTowardsStepsByAtMostTheGivenDegrees) {
  const Quaternion from = Quaternion::Identity(), to = Quaternion::Euler(0, 90, 0);
  Quaternion q = from;
  int steps = 0;
  // The cap ends the loop if a step makes no progress or keeps passing the target.
  while (!(q == to) && steps < 100) {
    const Quaternion next = Quaternion::RotateTowards(q, to, 20.0f);
    EXPECT_LE(Quaternion::Angle(q, next), 20.0f + 1e-3f);
    q = next;
    ++steps;
  }
  // The last step has to shorten itself to 10. Full steps would swing between 80 and 100 degrees
  // until the cap.
  EXPECT_EQ(steps, 5);  // 20+20+20+20+10
  EXPECT_SAME_ROTATION(q, to, 1e-5f);
}

}  // namespace
}  // namespace engine
