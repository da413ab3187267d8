// 2D vector of floats, used for screen positions (pixels) and 2D directions.
#pragma once

#include <cmath>

#include "engine/math/Mathf.hpp"

namespace engine {

// Holds a pair of floats with the arithmetic, interpolation and angle helpers that go with it. The
// static helpers take their inputs by const reference and return new values; only Normalize and
// the compound assignments change the object. Length-based helpers build on sqrMagnitude, and
// those that divide by a length first deal with vectors too short to have a direction. Angles are
// returned in degrees.
struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
  static constexpr Vector2 one() { return {1.0f, 1.0f}; }
  // Plus y, so where y grows downwards, as in Rect, adding this moves a position down the screen.
  static constexpr Vector2 up() { return {0.0f, 1.0f}; }
  static constexpr Vector2 down() { return {0.0f, -1.0f}; }
  static constexpr Vector2 left() { return {-1.0f, 0.0f}; }
  static constexpr Vector2 right() { return {1.0f, 0.0f}; }

  float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  /// Unit-length copy, or zero when the vector is too short to have a direction.
  Vector2 normalized() const {
    const float m = magnitude();
    // The cut-off avoids dividing by a tiny length. (3, 4) has length 5 and becomes (0.6, 0.8).
    return m > 1e-5f ? Vector2{x / m, y / m} : zero();
  }
  void Normalize() { *this = normalized(); }

  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2& operator+=(const Vector2& o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Vector2& operator-=(const Vector2& o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr Vector2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  // There is no zero check: dividing by 0 gives infinities or NaN.
  constexpr Vector2& operator/=(float s) {
    x /= s;
    y /= s;
    return *this;
  }

  static float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
  static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) {
    return {a.x * b.x, a.y * b.y};
  }
  static float Distance(const Vector2& a, const Vector2& b) {
    return Vector2{a.x - b.x, a.y - b.y}.magnitude();
  }
  /// t clamped to [0, 1].
  static Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
    t = Mathf::Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  static Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  static Vector2 MoveTowards(const Vector2& current, const Vector2& target,
                             float maxDistanceDelta) {
    const Vector2 d{target.x - current.x, target.y - current.y};
    const float dist = d.magnitude();
    // The zero test matters when maxDistanceDelta is negative, as the first test then fails even
    // with no distance left and the division below would be by zero. From (0, 0) to (3, 4) with a
    // step of 1, k is 0.2 and the result (0.6, 0.8).
    if (dist <= maxDistanceDelta || dist == 0.0f) return target;
    const float k = maxDistanceDelta / dist;
    return {current.x + d.x * k, current.y + d.y * k};
  }
  /// Unsigned angle in degrees, 0..180; 0 if either vector is zero.
  static float Angle(const Vector2& from, const Vector2& to) {
    const float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can take the cosine of parallel vectors just past 1, and acos would then return
    // NaN; the clamp prevents that.
    return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  }
  /// Angle in degrees, positive when to is counter-clockwise from from (with y up).
  static float SignedAngle(const Vector2& from, const Vector2& to) {
    // The sign comes from the 2D cross product: right to up gives 1, so +90. Opposite vectors give
    // a cross product of 0 and count as +180.
    const float sign = from.x * to.y - from.y * to.x >= 0.0f ? 1.0f : -1.0f;
    return Angle(from, to) * sign;
  }
  static Vector2 ClampMagnitude(const Vector2& v, float maxLength) {
    const float sq = v.sqrMagnitude();
    // Comparing squares saves the root for vectors already short enough, and a zero vector returns
    // here before the division. (3, 4) limited to 2.5 gets k = 0.5 and becomes (1.5, 2).
    if (sq <= maxLength * maxLength) return v;
    const float k = maxLength / std::sqrt(sq);
    return {v.x * k, v.y * k};
  }
  /// Reflects a direction off a surface with the given unit normal.
  static Vector2 Reflect(const Vector2& inDirection, const Vector2& inNormal) {
    // Removes the part along the normal twice, which flips it. (1, -1) off (0, 1) has dot -1, so k
    // = 2 and the result is (1, 1).
    const float k = -2.0f * Dot(inNormal, inDirection);
    return {inNormal.x * k + inDirection.x, inNormal.y * k + inDirection.y};
  }
  /// Rotated 90 degrees counter-clockwise.
  static constexpr Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
  // Works per component, so the result can be neither input: (1, 5) and (3, 2) give (1, 2).
  static constexpr Vector2 Min(const Vector2& a, const Vector2& b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y};
  }
  static constexpr Vector2 Max(const Vector2& a, const Vector2& b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y};
  }
};

constexpr Vector2 operator+(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator*(const Vector2& v, float s) { return {v.x * s, v.y * s}; }
constexpr Vector2 operator*(float s, const Vector2& v) { return {v.x * s, v.y * s}; }
constexpr Vector2 operator/(const Vector2& v, float s) { return {v.x / s, v.y / s}; }
/// Equal when closer than 1e-5 (squared distance below 1e-10).
inline bool operator==(const Vector2& a, const Vector2& b) {
  // Not transitive: a can equal b and b equal c while a and c differ, so don't use it for grouping
  // or hashing.
  return (a - b).sqrMagnitude() < 1e-10f;
}

}  // namespace engine
