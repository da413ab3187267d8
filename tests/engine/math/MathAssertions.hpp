// Tolerant comparisons and printers for engine math types in tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/math/Matrix4x4.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {

// These printers live in the namespace of the types because GoogleTest finds PrintTo through
// argument-dependent lookup. Elsewhere it would fall back to a dump of bytes.
inline void PrintTo(const Vector2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(const Vector3& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline void PrintTo(const Quaternion& q, std::ostream* os) {
  *os << "Q(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ") euler ";
  // The Euler angles are added because four quaternion components are hard to read in a failure
  // message.
  PrintTo(q.eulerAngles(), os);
}

}  // namespace engine

namespace engine::testutil {

// Has the shape EXPECT_PRED_FORMAT3 asks for: the source text of the three arguments, then their
// values. The tolerance's text is not needed and stays unnamed. The limit holds per component and
// includes the tolerance itself; a NaN fails, as its comparison is false.
inline ::testing::AssertionResult Vec3Near(const char* ea, const char* eb, const char*,
                                           const Vector3& a, const Vector3& b, float tol) {
  if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << ea << " = " << ::testing::PrintToString(a) << " but "
                                       << eb << " = " << ::testing::PrintToString(b);
}

/// Same rotation: both turn each basis axis to the same place.
inline ::testing::AssertionResult SameRotation(const char* ea, const char* eb, const char*,
                                               const Quaternion& a, const Quaternion& b,
                                               float tol) {
  // Components are not compared, because q and -q are the same rotation with all signs swapped.
  // Where the three axes end up settles a rotation completely.
  for (const Vector3 axis : {Vector3::right(), Vector3::up(), Vector3::forward()}) {
    const Vector3 pa = a * axis, pb = b * axis;
    if (std::fabs(pa.x - pb.x) > tol || std::fabs(pa.y - pb.y) > tol ||
        std::fabs(pa.z - pb.z) > tol) {
      return ::testing::AssertionFailure() << ea << " = " << ::testing::PrintToString(a) << " but "
                                           << eb << " = " << ::testing::PrintToString(b);
    }
  }
  return ::testing::AssertionSuccess();
}

// Stops at the first differing element and names its place, which says more than two printed
// matrices.
inline ::testing::AssertionResult MatrixNear(const char* ea, const char* eb, const char*,
                                             const Matrix4x4& a, const Matrix4x4& b, float tol) {
  for (int i = 0; i < 16; ++i) {
    // Elements are stored column by column, so index 6 is column 1, row 2.
    const auto k = static_cast<std::size_t>(i);
    if (std::fabs(a.m[k] - b.m[k]) > tol) {
      return ::testing::AssertionFailure()
             << ea << " and " << eb << " differ at column " << i / 4 << " row " << i % 4 << ": "
             << a.m[k] << " vs " << b.m[k];
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace engine::testutil

// Names start at the global namespace, so the macros work from any test's namespace. The failure
// text shows a and b as written in the test.
#define EXPECT_VEC3_NEAR(a, b, tol) EXPECT_PRED_FORMAT3(::engine::testutil::Vec3Near, a, b, tol)
#define EXPECT_SAME_ROTATION(a, b, tol) \
  EXPECT_PRED_FORMAT3(::engine::testutil::SameRotation, a, b, tol)
#define EXPECT_MATRIX_NEAR(a, b, tol) EXPECT_PRED_FORMAT3(::engine::testutil::MatrixNear, a, b, tol)
