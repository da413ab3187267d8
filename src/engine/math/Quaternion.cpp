/*
 * Creates rotations from angles, axes and directions, converts them back, and blends, composes and
 * applies them. Matrix-like input passes through FromBasis, while most paths that could drift from
 * unit length end in Normalize. Slerp and RotateTowards both hand their work to SlerpUnclamped,
 * differing in how they choose t. Since q and -q are the same rotation, the comparing and blending
 * code looks at the sign or absolute value of the dot product.
 */
#include "engine/math/Quaternion.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Angles are wrapped in double so that -1e-7 does not round up to exactly 360.
float WrapDegrees(double degrees) {
  // fmod keeps the sign of its input, so -90 stays -90 here and the next step lifts it to 270.
  double r = std::fmod(degrees, 360.0);
  if (r < 0.0) r += 360.0;
  auto f = static_cast<float>(r);
  // The narrowing to float can round up: 359.9999999 becomes 360, which must turn into 0 to stay
  // in [0, 360).
  return f >= 360.0f ? 0.0f : f;
}

// The axes must be unit length, mutually perpendicular and ordered so that x cross y gives z.
Quaternion FromBasis(const Vector3& xAxis, const Vector3& yAxis, const Vector3& zAxis) {
  // Columns of the rotation matrix are the three axes (Shepperd's method, largest pivot first).
  const float m00 = xAxis.x, m10 = xAxis.y, m20 = xAxis.z;
  const float m01 = yAxis.x, m11 = yAxis.y, m21 = yAxis.z;
  const float m02 = zAxis.x, m12 = zAxis.y, m22 = zAxis.z;
  const float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch takes the root for a component known to be large, so s, four times that component,
  // is never near zero. Identity has trace 3, s = 4 and w = 1; a half turn about x has trace -1,
  // takes the next branch and gets x = 1 where w is 0.
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return Quaternion::Normalize(q);
}

// Any unit vector perpendicular to v (v need not be unit length).
Vector3 AnyPerpendicular(const Vector3& v) {
  // Picks a helper axis well away from v, because a nearly parallel one would make the cross
  // product vanish. For v along x the test fails and up is used.
  const Vector3 other = std::fabs(v.x) < 0.9f * v.magnitude() ? Vector3::right() : Vector3::up();
  return Vector3::Cross(v, other).normalized();
}

}  // namespace

// Multiplying by pi / 360 converts to radians and halves the angle in one step. The product of
// three unit quaternions is itself unit, so no normalising follows.
Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
  const double hx = xDegrees * (3.14159265358979323846 / 360.0);
  const double hy = yDegrees * (3.14159265358979323846 / 360.0);
  const double hz = zDegrees * (3.14159265358979323846 / 360.0);
  const double cx = std::cos(hx), sx = std::sin(hx);
  const double cy = std::cos(hy), sy = std::sin(hy);
  const double cz = std::cos(hz), sz = std::sin(hz);
  // qy * qx * qz expanded.
  return {static_cast<float>(cy * sx * cz + sy * cx * sz),
          static_cast<float>(sy * cx * cz - cy * sx * sz),
          static_cast<float>(cy * cx * sz - sy * sx * cz),
          static_cast<float>(cy * cx * cz + sy * sx * sz)};
}

Vector3 Quaternion::eulerAngles() const {
  // Rotation matrix entries of R = Ry * Rx * Rz, in double: asin near the poles is touchy.
  const double qx = x, qy = y, qz = z, qw = w;
  const double n = qx * qx + qy * qy + qz * qz + qw * qw;
  // Dividing by the squared length lets a non-unit quaternion give the same angles; a zero one
  // acts as identity.
  const double s = n > 0.0 ? 2.0 / n : 0.0;
  const double m12 = s * (qy * qz - qw * qx);
  // Rounding can push the value slightly past 1, where asin would return NaN.
  const double sinX = std::clamp(-m12, -1.0, 1.0);
  double ex, ey, ez;
  constexpr double kRad2Deg = 180.0 / 3.14159265358979323846;
  // The limit lies about 0.06 degrees from the pole. Outside it, cos(x) is positive and cancels
  // within each atan2 pair; closer in, both arguments would shrink towards zero and the angles
  // would be noise.
  if (std::fabs(sinX) < 0.9999995) {
    ex = std::asin(sinX);
    const double m02 = s * (qx * qz + qw * qy);
    const double m22 = 1.0 - s * (qx * qx + qy * qy);
    const double m10 = s * (qx * qy + qw * qz);
    const double m11 = 1.0 - s * (qx * qx + qz * qz);
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Looking straight up or down: y and z turn about the same axis, so put it all in y.
    ex = sinX > 0.0 ? 3.14159265358979323846 / 2.0 : -3.14159265358979323846 / 2.0;
    const double m00 = 1.0 - s * (qy * qy + qz * qz);
    const double m20 = s * (qx * qz - qw * qy);
    // At x = 90 only y - z can be recovered, so Euler(90, 30, 10) reads back as (90, 20, 0), which
    // is the same rotation.
    ey = std::atan2(-m20, m00);
    ez = 0.0;
  }
  return {WrapDegrees(ex * kRad2Deg), WrapDegrees(ey * kRad2Deg), WrapDegrees(ez * kRad2Deg)};
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
  const Vector3 n = axis.normalized();
  if (n.sqrMagnitude() == 0.0f) return Identity();
  const double half = degrees * (3.14159265358979323846 / 360.0);
  const auto s = static_cast<float>(std::sin(half));
  return {n.x * s, n.y * s, n.z * s, static_cast<float>(std::cos(half))};
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
  const Quaternion q = Normalize(*this);
  const float sinHalf = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
  if (sinHalf < 1e-7f) {
    degrees = 0.0f;
    axis = Vector3::right();
    return;
  }
  // atan2 stays accurate for small angles, where acos(w) would not. A negative w gives more than
  // 180: w = -0.707 reads as 270.
  degrees = 2.0f * std::atan2(sinHalf, q.w) * Mathf::Rad2Deg;
  axis = Vector3{q.x, q.y, q.z} / sinHalf;
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
  const Vector3 f = forward.normalized();
  if (f.sqrMagnitude() == 0.0f) return Identity();
  Vector3 r = Vector3::Cross(up, f);
  // Also taken when up is zero. The length of r depends on the length of up, so a very short up
  // counts as parallel too.
  if (r.sqrMagnitude() < 1e-12f) {
    // up is parallel to forward: any right vector will do, so turn from forward directly.
    return FromToRotation(Vector3::forward(), f);
  }
  r.Normalize();
  // f and r are already perpendicular unit vectors, so u needs no normalising.
  const Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r, u, f);
}

// The cross product has length L * sin(angle) and real is L * (1 + cos(angle)), whose ratio is the
// tangent of the half angle, so normalising gives the rotation without trigonometry. From (1, 0,
// 0) to (0, 2, 0), both are 2, giving (0, 0, 0.707, 0.707): 90 degrees about z.
Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
  const float lengths = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (lengths < 1e-15f) return Identity();
  const float real = lengths + Vector3::Dot(from, to);
  if (real < 1e-6f * lengths) {
    // Opposite vectors: half a turn about any perpendicular axis.
    const Vector3 axis = AnyPerpendicular(from);
    return {axis.x, axis.y, axis.z, 0.0f};
  }
  const Vector3 c = Vector3::Cross(from, to);
  return Normalize({c.x, c.y, c.z, real});
}

// Dividing by the squared length makes this a true inverse for non-unit input; for a unit
// quaternion it is just the conjugate.
Quaternion Quaternion::Inverse(const Quaternion& q) {
  const float n = Dot(q, q);
  if (n == 0.0f) return Identity();
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  const float d = std::fmin(std::fabs(Dot(a, b)), 1.0f);
  // Rotations closer than about 0.16 degrees report exactly 0, which RotateTowards relies on to
  // detect arrival.
  return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  Quaternion end = b;
  float cosTheta = Dot(a, b);
  if (cosTheta < 0.0f) {
    // A negative dot means the end lies on the far side; its negation is the same rotation reached
    // by the short arc.
    end = {-b.x, -b.y, -b.z, -b.w};
    cosTheta = -cosTheta;
  }
  float wa, wb;
  if (cosTheta > 0.9995f) {
    // Nearly the same rotation: sin(theta) is too small to divide by.
    wa = 1.0f - t;
    wb = t;
  } else {
    const float theta = std::acos(cosTheta);
    const float sinTheta = std::sin(theta);
    // At t = 0.5 with theta at 90 degrees, both weights are 0.707. A t outside 0 to 1 carries on
    // past the ends.
    wa = std::sin((1.0f - t) * theta) / sinTheta;
    wb = std::sin(t * theta) / sinTheta;
  }
  return Normalize(
      {a.x * wa + end.x * wb, a.y * wa + end.y * wb, a.z * wa + end.z * wb, a.w * wa + end.w * wb});
}

// Cheaper than Slerp, but the turning speed is not constant over t.
Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
  t = Mathf::Clamp01(t);
  const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
  const float wa = 1.0f - t, wb = t * sign;
  return Normalize(
      {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to,
                                     float maxDegreesDelta) {
  const float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // With 90 degrees to go and a step of 30, t is 1/3. The cap at 1 prevents overshoot, while a
  // negative step passes through and turns away from the target.
  return SlerpUnclamped(from, to, std::fmin(1.0f, maxDegreesDelta / angle));
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
  const float n = std::sqrt(Dot(q, q));
  // Too short to carry a direction, so identity stands in and no division by zero occurs.
  if (n < 1e-7f) return Identity();
  return {q.x / n, q.y / n, q.z / n, q.w / n};
}

Quaternion operator*(const Quaternion& a, const Quaternion& b) {
  return {
      a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
      a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Needs a unit quaternion; with another length the result is not a plain rotation of v.
Vector3 operator*(const Quaternion& q, const Vector3& v) {
  // v + 2w(u x v) + 2u x (u x v), with u the vector part.
  const Vector3 u{q.x, q.y, q.z};
  const Vector3 t = Vector3::Cross(u, v) * 2.0f;
  return v + t * q.w + Vector3::Cross(u, t);
}

bool operator==(const Quaternion& a, const Quaternion& b) {
  // Uses the same threshold as Angle, so unit quaternions under about 0.16 degrees apart compare
  // equal.
  return std::fabs(Quaternion::Dot(a, b)) > 1.0f - 1e-6f;
}

}  // namespace engine
