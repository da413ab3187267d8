// Unit quaternion rotation. Euler angles are degrees applied about z, then x, then y
// (q = qy * qx * qz). Positive angles follow the left-handed axes: 90 about y turns forward
// into right, 90 about x turns forward into down, 90 about z turns right into up.
#pragma once

#include "engine/math/Vector3.hpp"

namespace engine {

struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

  /// Rotation from Euler angles in degrees (z first, then x, then y).
  static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
  static Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
  /// Euler angles in degrees, each in [0, 360); Euler(eulerAngles()) gives this rotation back.
  Vector3 eulerAngles() const;

  /// Rotation of degrees about axis (any length; a zero axis gives identity).
  static Quaternion AngleAxis(float degrees, const Vector3& axis);
  /// Angle in degrees [0, 360) and unit axis; identity gives 0 and the x axis.
  void ToAngleAxis(float& degrees, Vector3& axis) const;
  /// Rotation whose z axis points along forward and whose y axis is as close to up as possible.
  /// A zero forward gives identity.
  static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
  /// Shortest rotation turning from into to.
  static Quaternion FromToRotation(const Vector3& from, const Vector3& to);

  static Quaternion Inverse(const Quaternion& q);
  static float Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  /// Angle in degrees between two rotations, 0..180.
  static float Angle(const Quaternion& a, const Quaternion& b);
  /// Spherical interpolation along the short arc, t clamped to [0, 1].
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  /// Normalised linear interpolation along the short arc, t clamped to [0, 1].
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
  /// Turns from towards to by at most maxDegreesDelta.
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to,
                                  float maxDegreesDelta);
  static Quaternion Normalize(const Quaternion& q);
  void Normalize() { *this = Normalize(*this); }
  Quaternion normalized() const { return Normalize(*this); }
};

/// Composition: (a * b) * v == a * (b * v).
Quaternion operator*(const Quaternion& a, const Quaternion& b);
/// Rotates the vector.
Vector3 operator*(const Quaternion& q, const Vector3& v);
/// Same rotation: |dot| close to 1 (so q and -q compare equal).
bool operator==(const Quaternion& a, const Quaternion& b);

}  // namespace engine
