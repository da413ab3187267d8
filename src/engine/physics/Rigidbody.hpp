#pragma once
// Makes its object a moving body of the physics world: gravity, forces, impulses and contacts
// move it, and the object's transform follows the body after every fixed step. A kinematic
// body is moved by its transform (or MovePosition) and pushes others without being pushed.
// The centre of mass is the object's origin. Units: kilograms, metres, seconds; angular
// velocities in radians per second.

#include "engine/core/Component.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {

/// How AddForce and AddTorque read their vector.
enum class ForceMode {
  Force,           ///< newtons, over the next fixed step (mass matters)
  Impulse,         ///< newton-seconds, at once (mass matters)
  VelocityChange,  ///< metres per second, at once (mass ignored)
  Acceleration,    ///< metres per second squared, over the next fixed step (mass ignored)
};

class Rigidbody : public Component {
 public:
  /// Kilograms, default 1; values below 1e-6 are raised to it.
  float mass() const { return mass_; }
  void SetMass(float mass);
  /// Linear damping per second (default 0): v *= 1 / (1 + drag * dt) each step.
  float drag() const { return drag_; }
  void SetDrag(float drag);
  /// Angular damping per second (default 0.05), applied like drag.
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  /// Default true.
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  /// Default false. Turning it off hands the body to the simulation at rest.
  bool isKinematic() const { return isKinematic_; }
  void SetKinematic(bool kinematic);

  /// Metres per second. For a kinematic body, the speed its moves give it.
  Vector3 velocity() const;
  void SetVelocity(const Vector3& velocity);
  /// Radians per second about the world axes.
  Vector3 angularVelocity() const;
  void SetAngularVelocity(const Vector3& velocity);
  /// Where the simulation has the body (the transform's values between steps).
  Vector3 position() const;
  Quaternion rotation() const;

  /// Pushes the body at its centre of mass; Force and Acceleration act over the next step.
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  /// Turns the body; Force mode reads newton-metres, Impulse newton-metre-seconds,
  /// VelocityChange radians per second, Acceleration radians per second squared.
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  /// An explosion of `force` at `position` reaching `radius` metres (0 = everywhere at full
  /// strength). The strength falls off linearly, force * (1 - d / radius), with d the distance
  /// from the centre to the nearest point of the body's colliders (its centre when it has none);
  /// beyond the radius nothing happens. The push acts at the centre of mass, along the
  /// direction from the centre, lowered by `upwardsModifier` metres, to the body's centre.
  void AddExplosionForce(float force, const Vector3& position, float radius,
                         float upwardsModifier = 0, ForceMode mode = ForceMode::Force);

  /// True while the simulation has put the body to sleep (it rests and costs nothing).
  bool IsSleeping() const;
  void WakeUp();
  /// Puts the body to sleep until something touches or pushes it.
  void Sleep();
  /// Moves the body to a world position at the next step (kinematic bodies sweep there and push
  /// what is in the way; dynamic ones are put there).
  void MovePosition(const Vector3& position);
  void MoveRotation(const Quaternion& rotation);

  /// Scene fields: "mass", "drag", "angularDrag", "useGravity", "isKinematic".
  void BindFields(FieldBinder& binder) override;

  /// Whether the physics world counts this body (enabled on an active object).
  bool inPhysics() const { return inPhysics_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  void Changed();
  void DampingChanged();

  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  bool inPhysics_ = false;
  // Kept while the body is out of the world, and handed to it when it is built.
  Vector3 velocity_;
  Vector3 angularVelocity_;
};

}  // namespace engine
