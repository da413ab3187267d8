/*
 * Turns the colliders' size fields and their object's transform into Bullet collision shapes, and
 * answers nearest-point queries from the same numbers. Setters store a value and call Changed,
 * which reports the object to the current PhysicsWorld while the collider is enabled. Shapes are
 * built with the scale already in their sizes, taken as absolute values, while centres keep the
 * scale's sign. ClosestPoint works in world space without Bullet, and a point inside the shape is
 * its own nearest point.
 */
#include "engine/physics/Collider.hpp"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace engine {
namespace {

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

float Axis(const Vector3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

Vector3 UnitAxis(int axis) {
  return axis == 0 ? Vector3::right() : (axis == 1 ? Vector3::up() : Vector3::forward());
}

// Nearest point of a ball to p (p itself inside).
Vector3 BallClosest(const Vector3& centre, float radius, const Vector3& p) {
  // With radius 2, a point 5 away has its offset scaled by 2/5. The division runs only when `d`
  // exceeds the radius, so a point at the centre never divides by 0.
  const Vector3 offset = p - centre;
  const float d = offset.magnitude();
  return d <= radius ? p : centre + offset * (radius / d);
}

}  // namespace

Rigidbody* Collider::attachedRigidbody() const { return GetComponent<Rigidbody>(); }

Vector3 Collider::AbsScale() const {
  const Vector3 s = transform().lossyScale();
  return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

// The signed scale mirrors the centre: x = 1 under scale -2 gives -2. Rotation and position are
// left out, unlike in WorldCenter.
Vector3 Collider::ScaledCenter() const {
  return Vector3::Scale(LocalCenter(), transform().lossyScale());
}

Vector3 Collider::WorldCenter() const { return transform().TransformPoint(LocalCenter()); }

void Collider::Changed() {
  if (!inPhysics_) return;
  if (auto* world = PhysicsWorld::TryCurrent()) world->Changed(sceneObject());
}

void Collider::OnEnable() {
  inPhysics_ = true;
  Changed();
}

void Collider::OnDisable() {
  inPhysics_ = false;
  // Calls the world directly, because Changed returns at once now that `inPhysics_` is false.
  if (auto* world = PhysicsWorld::TryCurrent()) world->Changed(sceneObject());
}

// --- BoxCollider -------------------------------------------------------------------------------

void BoxCollider::SetSize(const Vector3& size) {
  size_ = size;
  Changed();
}

void BoxCollider::SetCenter(const Vector3& center) {
  center_ = center;
  Changed();
}

Vector3 BoxCollider::ClosestPoint(const Vector3& worldPoint) const {
  const Quaternion rotation = transform().rotation();
  const Vector3 centre = WorldCenter();
  // The offset below is unrotated but stays in world units, so the scale goes into the half
  // extents: size 2 under scale 3 gives 3, and an offset of 5 clamps to 3.
  const Vector3 half = Vector3::Scale(size_, AbsScale()) * 0.5f;
  Vector3 local = Quaternion::Inverse(rotation) * (worldPoint - centre);
  local.x = std::clamp(local.x, -half.x, half.x);
  local.y = std::clamp(local.y, -half.y, half.y);
  local.z = std::clamp(local.z, -half.z, half.z);
  return centre + rotation * local;
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape() const {
  const Vector3 half = Vector3::Scale(size_, AbsScale()) * 0.5f;
  return std::make_unique<btBoxShape>(ToBt(half));
}

void BoxCollider::BindFields(FieldBinder& binder) {
  binder.Field("size", size_);
  binder.Field("center", center_);
}

// --- SphereCollider ----------------------------------------------------------------------------

void SphereCollider::SetRadius(float radius) {
  radius_ = radius;
  Changed();
}

void SphereCollider::SetCenter(const Vector3& center) {
  center_ = center;
  Changed();
}

float SphereCollider::ScaledRadius() const {
  // A ball cannot stretch, so the largest axis wins: radius 0.5 under scale (1, 2, 3) gives 1.5.
  const Vector3 s = AbsScale();
  return std::fabs(radius_) * std::max({s.x, s.y, s.z});
}

Vector3 SphereCollider::ClosestPoint(const Vector3& worldPoint) const {
  return BallClosest(WorldCenter(), ScaledRadius(), worldPoint);
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape() const {
  return std::make_unique<btSphereShape>(ScaledRadius());
}

void SphereCollider::BindFields(FieldBinder& binder) {
  binder.Field("radius", radius_);
  binder.Field("center", center_);
}

// --- CapsuleCollider ---------------------------------------------------------------------------

void CapsuleCollider::SetRadius(float radius) {
  radius_ = radius;
  Changed();
}

void CapsuleCollider::SetHeight(float height) {
  height_ = height;
  Changed();
}

void CapsuleCollider::SetDirection(int direction) {
  direction_ = std::clamp(direction, 0, 2);
  Changed();
}

void CapsuleCollider::SetCenter(const Vector3& center) {
  center_ = center;
  Changed();
}

float CapsuleCollider::ScaledRadius() const {
  const Vector3 s = AbsScale();
  // BindFields hands `direction_` out directly, past SetDirection's clamp, so it is clamped again
  // wherever it is used.
  const int axis = std::clamp(direction_, 0, 2);
  const float across =
      axis == 0 ? MaxAbs(s.y, s.z) : (axis == 1 ? MaxAbs(s.x, s.z) : MaxAbs(s.x, s.y));
  return std::fabs(radius_) * across;
}

float CapsuleCollider::ScaledHalfSegment() const {
  const float length = std::fabs(height_) * Axis(AbsScale(), std::clamp(direction_, 0, 2));
  // Half the distance between the cap centres: height 2 and radius 0.5 give 1 - 0.5 = 0.5. A
  // height below twice the radius gives 0, not a negative length.
  return std::max(0.0f, length * 0.5f - ScaledRadius());
}

Vector3 CapsuleCollider::ClosestPoint(const Vector3& worldPoint) const {
  const Vector3 centre = WorldCenter();
  const Vector3 axis = transform().rotation() * UnitAxis(std::clamp(direction_, 0, 2));
  const float h = ScaledHalfSegment();
  // Finds the nearest point of the middle segment first; a ball around it then gives the capsule's
  // nearest point.
  const float along = std::clamp(Vector3::Dot(worldPoint - centre, axis), -h, h);
  return BallClosest(centre + axis * along, ScaledRadius(), worldPoint);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape() const {
  const float r = ScaledRadius();
  // Bullet's capsule height leaves out the caps, so the segment is passed, not `height_`; with no
  // segment left the shape is a plain ball.
  const float segment = 2 * ScaledHalfSegment();
  if (segment <= 0) return std::make_unique<btSphereShape>(r);
  switch (std::clamp(direction_, 0, 2)) {
    case 0:
      return std::make_unique<btCapsuleShapeX>(r, segment);
    case 2:
      return std::make_unique<btCapsuleShapeZ>(r, segment);
    default:
      return std::make_unique<btCapsuleShape>(r, segment);
  }
}

void CapsuleCollider::BindFields(FieldBinder& binder) {
  binder.Field("radius", radius_);
  binder.Field("height", height_);
  binder.Field("direction", direction_);
  binder.Field("center", center_);
}

// --- PlaneCollider -----------------------------------------------------------------------------

Vector3 PlaneCollider::ClosestPoint(const Vector3& worldPoint) const {
  const Vector3 normal = transform().up();
  // Everything at or below the plane counts as inside: a point 3 above moves down by 3, one below
  // stays.
  const float above = Vector3::Dot(worldPoint - transform().position(), normal);
  return above <= 0 ? worldPoint : worldPoint - normal * above;
}

std::unique_ptr<btCollisionShape> PlaneCollider::MakeShape() const {
  // Passes through the local origin facing +Y, matching `up()` and `position()` in ClosestPoint;
  // scale plays no part.
  return std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0);
}

}  // namespace engine
