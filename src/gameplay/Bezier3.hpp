#pragma once
// A quadratic Bezier arc: from `a` towards the control point `b`, ending at `c` (world space).

#include "engine/math/Vector3.hpp"

class Bezier3 {
 public:
  engine::Vector3 a, b, c;

  Bezier3() = default;
  Bezier3(const engine::Vector3& start, const engine::Vector3& control, const engine::Vector3& end)
      : a(start), b(control), c(end) {}
  virtual ~Bezier3() = default;

  /// (1 - t)^2 a + 2 t (1 - t) b + t^2 c; t is not clamped.
  virtual engine::Vector3 GetPoint(float t) const {
    const float u = 1.0f - t;
    return a * (u * u) + b * (2.0f * t * u) + c * (t * t);
  }
};
