/*
 * Checks the matrix type against independently computed results. TRS output is compared with the
 * same steps done on vectors and quaternions, inverses are multiplied back to identity, and
 * projections are probed with points whose clip coordinates can be worked out by hand. The tests
 * share only the constant table of placements and otherwise build their own matrices, so they can
 * run in any order. Together they pin the conventions callers rely on: column vectors,
 * column-major storage, +z as an object's forward, and OpenGL clip depth from -1 to 1.
 */
#include <gtest/gtest.h>

#include "engine/math/MathAssertions.hpp"
#include "engine/math/Matrix4x4.hpp"

namespace engine {
namespace {

struct TrsCase {
  Vector3 position;
  Vector3 euler;
  Vector3 scale;
};

const TrsCase kTrsCases[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    {{1, 2, 3}, {0, 90, 0}, {1, 1, 1}},
    {{-5, 0.5f, 9}, {30, -60, 15}, {2, 0.5f, 3}},
    {{100, -200, 50}, {170, 10, -80}, {0.01f, 4, -1}},  // mirrored, tiny scale
};

TEST(Matrix4x4Test, TrsScalesThenRotatesThenTranslates) {
  const Vector3 p(0.5f, -1, 2);
  for (const auto& c : kTrsCases) {
    const Quaternion q = Quaternion::Euler(c.euler);
    const Matrix4x4 m = Matrix4x4::TRS(c.position, q, c.scale);
    EXPECT_VEC3_NEAR(m.MultiplyPoint3x4(p), c.position + q * Vector3::Scale(c.scale, p), 1e-3f);
    EXPECT_VEC3_NEAR(m.MultiplyPoint(p), m.MultiplyPoint3x4(p), 1e-3f);
    // MultiplyVector leaves the translation out, so the expected value has no c.position term.
    EXPECT_VEC3_NEAR(m.MultiplyVector(p), q * Vector3::Scale(c.scale, p), 1e-4f);
    EXPECT_MATRIX_NEAR(
        m, Matrix4x4::Translate(c.position) * Matrix4x4::Rotate(q) * Matrix4x4::Scale(c.scale),
        1e-4f);
  }
}

TEST(Matrix4x4Test, InverseRoundTripsForTrsAndProjections) {
  std::vector<Matrix4x4> matrices;
  for (const auto& c : kTrsCases) {
    matrices.push_back(Matrix4x4::TRS(c.position, Quaternion::Euler(c.euler), c.scale));
  }
  matrices.push_back(Matrix4x4::Perspective(60, 16.0f / 9.0f, 0.3f, 1000));
  matrices.push_back(Matrix4x4::Ortho(0, 800, 600, 0, -1, 1));
  for (const auto& m : matrices) {
    // The last TRS case has determinant 0.01 * 4 * -1 = -0.04, so a small or negative determinant
    // must not be taken for a singular matrix.
    EXPECT_MATRIX_NEAR(m * m.inverse(), Matrix4x4::Identity(), 1e-4f);
    EXPECT_MATRIX_NEAR(m.inverse() * m, Matrix4x4::Identity(), 1e-4f);
  }
  const Matrix4x4 m = matrices[2];
  const Vector3 p(3, -7, 11);
  EXPECT_VEC3_NEAR(m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p, 1e-4f);
}

TEST(Matrix4x4Test, SingularInverseIsZero) {
  // A zero scale on y flattens space and cannot be undone; the result is the zero matrix, with no
  // NaN or infinity from dividing by the determinant.
  EXPECT_MATRIX_NEAR(Matrix4x4::Scale({1, 0, 1}).inverse(), Matrix4x4::Zero(), 0.0f);
  EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).determinant(), 0.0f);
  EXPECT_NEAR(Matrix4x4::Scale({2, 3, 4}).determinant(), 24.0f, 1e-5f);
}

TEST(Matrix4x4Test, ProductAppliesRightOperandFirst) {
  const Matrix4x4 move = Matrix4x4::Translate({10, 0, 0});
  const Matrix4x4 turn = Matrix4x4::Rotate(Quaternion::Euler(0, 90, 0));
  // The turn takes forward (0, 0, 1) to (1, 0, 0), then the move adds 10 to x.
  EXPECT_VEC3_NEAR((move * turn).MultiplyPoint3x4(Vector3::forward()), Vector3(11, 0, 0), 1e-5f);
  // Here the move comes first and gives (10, 0, 1); the turn then sends x to -z and z to x, hence
  // (1, 0, -10).
  EXPECT_VEC3_NEAR((turn * move).MultiplyPoint3x4(Vector3::forward()), Vector3(1, 0, -10), 1e-5f);
  EXPECT_VEC3_NEAR(move.MultiplyVector(Vector3::forward()), Vector3::forward(), 0.0f);
}

TEST(Matrix4x4Test, StorageIsColumnMajor) {
  const Matrix4x4 m = Matrix4x4::Translate({1, 2, 3});
  EXPECT_EQ(m.data()[12], 1.0f);
  EXPECT_EQ(m.data()[13], 2.0f);
  EXPECT_EQ(m.data()[14], 3.0f);
  EXPECT_TRUE(m.GetColumn(3) == Vector4(1, 2, 3, 1));
  // The final 1 is the x translation, not part of the identity.
  EXPECT_TRUE(m.GetRow(0) == Vector4(1, 0, 0, 1));
  EXPECT_TRUE(m.transpose().GetRow(3) == Vector4(1, 2, 3, 1));
  Matrix4x4 s;
  s.SetRow(1, {5, 6, 7, 8});
  // Only row 1 was set, so the zeros also show that a default matrix starts out zero rather than
  // identity.
  EXPECT_TRUE(s.GetColumn(2) == Vector4(0, 7, 0, 0));
}

TEST(Matrix4x4Test, PerspectiveMapsNearAndFarPlanesToOpenGlClipDepth) {
  const Matrix4x4 p = Matrix4x4::Perspective(90, 2.0f, 1.0f, 100.0f);
  // OpenGL view space looks down -z.
  EXPECT_NEAR(p.MultiplyPoint({0, 0, -1}).z, -1.0f, 1e-5f);
  EXPECT_NEAR(p.MultiplyPoint({0, 0, -100}).z, 1.0f, 1e-4f);
  // 90 degrees vertical: the top edge at the near plane is y = 1; aspect 2 widens x.
  EXPECT_VEC3_NEAR(p.MultiplyPoint({2, 1, -1}), Vector3(1, 1, -1), 1e-5f);
  // Both sides of x and y are divided by the distance 10: -20 / 2 / 10 = -1. Depth is not linear,
  // about 0.82 here, so it is taken from a point on the axis.
  EXPECT_VEC3_NEAR(p.MultiplyPoint({-20, -10, -10}),
                   Vector3(-1, -1, p.MultiplyPoint({0, 0, -10}).z), 1e-5f);
}

TEST(Matrix4x4Test, OrthoMapsTheBoxOntoTheClipCube) {
  const Matrix4x4 o = Matrix4x4::Ortho(0, 800, 600, 0, -1, 1);  // pixel space, y down
  EXPECT_VEC3_NEAR(o.MultiplyPoint({0, 0, 0}), Vector3(-1, 1, 0), 1e-6f);
  EXPECT_VEC3_NEAR(o.MultiplyPoint({800, 600, 0}), Vector3(1, -1, 0), 1e-6f);
  // The view looks down -z, so z = 1 lies on the near plane of -1 and maps to depth -1.
  EXPECT_VEC3_NEAR(o.MultiplyPoint({400, 300, 1}), Vector3(0, 0, -1), 1e-6f);
}

TEST(Matrix4x4Test, LookAtPlacesAnObjectFacingTheTarget) {
  const Vector3 from(1, 2, 3), to(1, 2, 10);
  const Matrix4x4 m = Matrix4x4::LookAt(from, to, Vector3::up());
  // The matrix places an object in the world, so the local origin lands on from. A camera's view
  // matrix would do the reverse.
  EXPECT_VEC3_NEAR(m.MultiplyPoint3x4(Vector3::zero()), from, 1e-6f);
  EXPECT_VEC3_NEAR(m.MultiplyVector(Vector3::forward()), Vector3::forward(), 1e-6f);
  const Matrix4x4 side = Matrix4x4::LookAt(Vector3::zero(), {-5, 0, 0}, Vector3::up());
  EXPECT_VEC3_NEAR(side.MultiplyVector(Vector3::forward()), Vector3::left(), 1e-6f);
  EXPECT_VEC3_NEAR(side.MultiplyVector(Vector3::up()), Vector3::up(), 1e-6f);
}

}  // namespace
}  // namespace engine
