/*
 * Implements the Vector3 operations that need square roots, trigonometry or several steps. Angle,
 * ClampMagnitude and Project are building blocks: SignedAngle adds a sign to Angle, ProjectOnPlane
 * subtracts Project, and SmoothDamp caps its offset through ClampMagnitude. The functions keep no
 * state between calls; SmoothDamp instead reads and rewrites the velocity its caller passes in.
 */
#include "engine/math/Vector3.hpp"

namespace engine {

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target,
                             float maxDistanceDelta) {
  const Vector3 d = target - current;
  const float dist = d.magnitude();
  // Returning target itself avoids overshoot and rounding drift, and a zero distance never reaches
  // the division below.
  if (dist <= maxDistanceDelta || dist == 0.0f) return target;
  return current + d * (maxDistanceDelta / dist);
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
  const float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the quotient slightly past 1 for parallel vectors, where acos would give
  // NaN.
  return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  const float angle = Angle(from, to);
  return Dot(axis, Cross(from, to)) < 0.0f ? -angle : angle;
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
  const float sq = v.sqrMagnitude();
  // Comparing squares skips the root for short vectors. (3, 4, 0) with limit 2.5 has 25 > 6.25 and
  // is halved to (1.5, 2, 0).
  if (sq <= maxLength * maxLength) return v;
  return v * (maxLength / std::sqrt(sq));
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
  const float sq = onNormal.sqrMagnitude();
  if (sq < 1e-15f) return zero();
  return onNormal * (Dot(v, onNormal) / sq);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
  return v - Project(v, planeNormal);
}

Vector3 Vector3::Reflect(const Vector3& inDirection, const Vector3& inNormal) {
  return inDirection - inNormal * (2.0f * Dot(inNormal, inDirection));
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                            float smoothTime, float deltaTime, float maxSpeed) {
  // Same spring as the scalar version, with the speed cap applied to the whole vector.
  smoothTime = std::fmax(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // Approximates exp(-x): smoothTime 0.5 and deltaTime 0.1 give omega 4, x 0.4 and decay about
  // 0.67.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
  const Vector3 clampedTarget = current - change;
  const Vector3 temp = (velocity + change * omega) * deltaTime;
  velocity = (velocity - temp * omega) * decay;
  Vector3 result = clampedTarget + (change + temp) * decay;
  // A positive dot product means the result has passed target, so it snaps there and stops.
  if (Dot(target - current, result - target) > 0.0f) {
    result = target;
    velocity = zero();
  }
  return result;
}

}  // namespace engine
