#pragma once
// The blast of a grenade: pushes every rigid body whose colliders reach into a sphere round the
// object, harder the nearer they are (linear fall-off to the sphere's edge).

#include "engine/core/Component.hpp"

class Explosion : public engine::Component {
 public:
  /// (scene) Radius of the blast, metres.
  float expDistance = 10.0f;
  /// (scene) Strength at the centre, newtons over one fixed step.
  float expForce = 10.0f;

  /// Scene fields: "expDistance", "expForce".
  void BindFields(engine::FieldBinder& binder) override;

  /// Pushes the bodies in range now, once per collider in range (a body with two colliders in
  /// range is pushed twice).
  void BlowUp();
};
