#pragma once
// Collision shapes as components. An object's enabled colliders form one body in the physics
// world: moved by its Rigidbody when it has one, static otherwise. Sizes are in the object's
// local units and follow its scale as it is when the body is built (a change of a collider's
// values rebuilds it). Triggers are not supported: every collider is solid.

#include <memory>

#include "engine/core/Component.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"

class btCollisionShape;

namespace engine {

class Rigidbody;

class Collider : public Component {
 public:
  /// The Rigidbody on the same object, or null for a static collider.
  Rigidbody* attachedRigidbody() const;
  /// Always false: triggers are not supported.
  bool isTrigger() const { return false; }
  /// The point of the collider nearest to worldPoint (worldPoint itself when it lies inside).
  virtual Vector3 ClosestPoint(const Vector3& worldPoint) const = 0;
  /// Whether the physics world counts this collider (enabled on an active object).
  bool inPhysics() const { return inPhysics_; }

  /// Internal to the physics module: the Bullet shape with the object's scale applied, centred
  /// on the origin (the body places it at ScaledCenter()).
  virtual std::unique_ptr<btCollisionShape> MakeShape() const = 0;
  /// The collider's centre in the object's frame, scaled (not rotated or moved).
  Vector3 ScaledCenter() const;

 protected:
  /// Rebuilds the body at the next physics step or query.
  void Changed();
  Vector3 WorldCenter() const;
  Vector3 AbsScale() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  virtual Vector3 LocalCenter() const { return Vector3::zero(); }
  bool inPhysics_ = false;
};

/// A box of `size` (local units, default 1 x 1 x 1) around `center`.
class BoxCollider : public Collider {
 public:
  Vector3 size() const { return size_; }
  void SetSize(const Vector3& size);
  Vector3 center() const { return center_; }
  void SetCenter(const Vector3& center);
  Vector3 ClosestPoint(const Vector3& worldPoint) const override;
  std::unique_ptr<btCollisionShape> MakeShape() const override;
  /// Scene fields: "size", "center".
  void BindFields(FieldBinder& binder) override;

 private:
  Vector3 LocalCenter() const override { return center_; }
  Vector3 size_ = Vector3::one();
  Vector3 center_;
};

/// A ball of `radius` (default 0.5) around `center`; the largest scale axis scales the radius.
class SphereCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius);
  Vector3 center() const { return center_; }
  void SetCenter(const Vector3& center);
  Vector3 ClosestPoint(const Vector3& worldPoint) const override;
  std::unique_ptr<btCollisionShape> MakeShape() const override;
  /// Scene fields: "radius", "center".
  void BindFields(FieldBinder& binder) override;

 private:
  float ScaledRadius() const;
  Vector3 LocalCenter() const override { return center_; }
  float radius_ = 0.5f;
  Vector3 center_;
};

/// A capsule along a local axis (`direction` 0 = x, 1 = y, 2 = z; default y): `height` is the
/// whole length including the caps (default 2), `radius` the caps' radius (default 0.5).
class CapsuleCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius);
  float height() const { return height_; }
  void SetHeight(float height);
  int direction() const { return direction_; }
  void SetDirection(int direction);
  Vector3 center() const { return center_; }
  void SetCenter(const Vector3& center);
  Vector3 ClosestPoint(const Vector3& worldPoint) const override;
  std::unique_ptr<btCollisionShape> MakeShape() const override;
  /// Scene fields: "radius", "height", "direction", "center".
  void BindFields(FieldBinder& binder) override;

 private:
  float ScaledRadius() const;
  /// Half the length of the segment between the caps' centres, scaled.
  float ScaledHalfSegment() const;
  Vector3 LocalCenter() const override { return center_; }
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
  Vector3 center_;
};

/// The ground: the infinite plane through the object's position, normal along the object's up
/// axis, solid below (a half-space, so nothing tunnels through it). Only for static objects: a
/// plane on an object with a Rigidbody is left out of its body with a warning.
class PlaneCollider : public Collider {
 public:
  Vector3 ClosestPoint(const Vector3& worldPoint) const override;
  std::unique_ptr<btCollisionShape> MakeShape() const override;
};

}  // namespace engine
