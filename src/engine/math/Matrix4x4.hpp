// 4x4 float matrix, stored column-major (element (row, col) at m[col * 4 + row]) so data()
// can go straight to OpenGL. Points are column vectors: M * p, and A * B applies B first.
#pragma once

#include <array>
#include <cstddef>

#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/math/Vector4.hpp"

namespace engine {

struct Matrix4x4 {
  std::array<float, 16> m{};  ///< column-major; zero by default

  static Matrix4x4 Zero() { return {}; }
  static Matrix4x4 Identity();
  /// Translation * rotation * scale: scales first, then rotates, then moves.
  static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
  static Matrix4x4 Translate(const Vector3& offset);
  static Matrix4x4 Rotate(const Quaternion& rotation);
  static Matrix4x4 Scale(const Vector3& scale);
  /// OpenGL orthographic projection onto clip space [-1, 1] in x, y and z (glOrtho).
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  /// OpenGL perspective projection (gluPerspective): the view space it expects looks down -z,
  /// so a camera's view matrix is Scale(1, 1, -1) * inverse(cameraLocalToWorld).
  static Matrix4x4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
  /// Local-to-world matrix of an object at from whose z axis points at to (not a view matrix).
  static Matrix4x4 LookAt(const Vector3& from, const Vector3& to, const Vector3& up);

  /// Where element (row, col) lies in `m` (column-major); both 0..3.
  static constexpr std::size_t Index(int row, int col) {
    return static_cast<std::size_t>(col) * 4 + static_cast<std::size_t>(row);
  }
  float& operator()(int row, int col) { return m[Index(row, col)]; }
  float operator()(int row, int col) const { return m[Index(row, col)]; }
  const float* data() const { return m.data(); }

  Vector4 GetColumn(int col) const;
  Vector4 GetRow(int row) const;
  void SetColumn(int col, const Vector4& v);
  void SetRow(int row, const Vector4& v);

  /// Full projective transform of a point, dividing by w.
  Vector3 MultiplyPoint(const Vector3& p) const;
  /// Affine transform of a point (ignores the bottom row); the fast path for TRS matrices.
  Vector3 MultiplyPoint3x4(const Vector3& p) const;
  /// Transforms a direction: rotation and scale, no translation.
  Vector3 MultiplyVector(const Vector3& v) const;

  /// General inverse; the zero matrix when this one is singular.
  Matrix4x4 inverse() const;
  Matrix4x4 transpose() const;
  float determinant() const;
};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& a, const Vector4& v);
/// Element-wise within 1e-5.
bool operator==(const Matrix4x4& a, const Matrix4x4& b);

}  // namespace engine
