// 4D vector of floats: homogeneous points and matrix rows/columns.
#pragma once

#include <cmath>

#include "engine/math/Mathf.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {

// Holds four floats and offers the arithmetic, length and interpolation helpers that treat w
// exactly like the other three components. Every operation returns a new value except Normalize,
// which overwrites the vector with the result of normalized. Lengths all go through sqrMagnitude,
// so w counts towards magnitude, Distance, the step of MoveTowards and equality. Moving to and
// from Vector3 is left to the free functions after the struct, where w is supplied or discarded.
struct Vector4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Vector4 zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
  static constexpr Vector4 one() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

  float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // Lengths of 1e-5 or less give the zero vector, which avoids dividing by zero or magnifying
  // rounding noise. Since w is part of the length, normalizing a point with w = 1 changes its w as
  // well.
  Vector4 normalized() const {
    const float m = magnitude();
    return m > 1e-5f ? Vector4{x / m, y / m, z / m, w / m} : zero();
  }
  void Normalize() { *this = normalized(); }

  constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }

  static constexpr float Dot(const Vector4& a, const Vector4& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
  }
  static float Distance(const Vector4& a, const Vector4& b) {
    return Vector4{a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}.magnitude();
  }
  /// t clamped to [0, 1].
  static Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
    // Keeps the result between a and b: t = 1.5 is treated as 1 and gives b, up to rounding.
    t = Mathf::Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
            a.w + (b.w - a.w) * t};
  }
  static Vector4 MoveTowards(const Vector4& current, const Vector4& target,
                             float maxDistanceDelta) {
    const Vector4 d{target.x - current.x, target.y - current.y, target.z - current.z,
                    target.w - current.w};
    const float dist = d.magnitude();
    // The zero test matters when maxDistanceDelta is negative, since the first test then fails and
    // k would divide by zero.
    if (dist <= maxDistanceDelta || dist == 0.0f) return target;
    // Fraction of the remaining way to cover: a distance of 10 and a limit of 2.5 give k = 0.25.
    const float k = maxDistanceDelta / dist;
    return {current.x + d.x * k, current.y + d.y * k, current.z + d.z * k, current.w + d.w * k};
  }
};

constexpr Vector4 operator+(const Vector4& a, const Vector4& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
constexpr Vector4 operator-(const Vector4& a, const Vector4& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
constexpr Vector4 operator*(const Vector4& v, float s) {
  return {v.x * s, v.y * s, v.z * s, v.w * s};
}
constexpr Vector4 operator*(float s, const Vector4& v) {
  return {v.x * s, v.y * s, v.z * s, v.w * s};
}
constexpr Vector4 operator/(const Vector4& v, float s) {
  return {v.x / s, v.y / s, v.z / s, v.w / s};
}
/// Equal when closer than 1e-5 (squared distance below 1e-10).
inline bool operator==(const Vector4& a, const Vector4& b) {
  // The tolerance makes equality non-transitive: a may equal b and b equal c while a and c differ.
  // A NaN component makes the comparison false.
  return (a - b).sqrMagnitude() < 1e-10f;
}

/// A point (w = 1) or, with w = 0, a direction.
constexpr Vector4 ToVector4(const Vector3& v, float w = 1.0f) { return {v.x, v.y, v.z, w}; }
/// Drops w (no perspective divide).
constexpr Vector3 ToVector3(const Vector4& v) { return {v.x, v.y, v.z}; }

}  // namespace engine
