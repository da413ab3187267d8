#pragma once
// Follows a target in x and y with critically damped smoothing in every physics step (z kept).

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"

class SmoothFollow2D : public engine::Component {
 public:
  /// (scene) Object followed.
  engine::Ref<engine::SceneObject> target;
  /// (scene) Smooth times, seconds.
  float damperX = 0.0f;
  float damperY = 0.0f;
  /// Velocities kept between steps, units per second.
  float curVelX = 0.0f;
  float curVelY = 0.0f;

  /// Scene fields: "target", "damperX", "damperY".
  void BindFields(engine::FieldBinder& binder) override;

  /// One critically damped step of dt seconds from current towards goal, no speed limit; a
  /// result past the goal stops at it with velocity 0.
  static float Smooth(float current, float goal, float& velocity, float smoothTime, float dt);

 protected:
  void OnPhysicsStep() override;
};
