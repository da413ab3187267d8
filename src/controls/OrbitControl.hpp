#pragma once
// What the orbit camera views share: a full-screen control that turns its object round `target`
// at `distance` by the drag of a touch. Angles are degrees; the pitch stays within
// yMinLimit..yMaxLimit. The views decide when to turn and which way a vertical drag tilts.

#include "controls/Control.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"

class OrbitControl : public Control {
 public:
  /// (scene) Object orbited; the camera stops once it is gone.
  engine::Ref<engine::SceneObject> target;
  /// (scene) Camera distance from the target, world units.
  float distance = 10.0f;
  /// (scene) Degrees per 100 pixels of drag.
  float xSpeed = 50.0f;
  float ySpeed = 50.0f;
  /// (scene) Pitch limits, degrees.
  float yMinLimit = -20.0f;
  float yMaxLimit = 80.0f;
  /// The component's own transform (set at start; lives as long as the component).
  engine::Transform* tform = nullptr;
  /// Yaw and pitch, degrees.
  float x = 0.0f;
  float y = 0.0f;

  /// Scene fields: the base's, "target", "distance", "xSpeed", "ySpeed", "yMinLimit", "yMaxLimit".
  void BindFields(engine::FieldBinder& binder) override;

  /// Brings angle into -180..180 by one turn when it lies beyond, then clamps it to min..max.
  static float ClampAngle(float angle, float min, float max);

 protected:
  /// Registers, covers the whole screen, reads yaw and pitch from the transform.
  void OnStart() override;
  /// Turns by the drag of the first touch (a vertical drag moves the pitch by `pitchSign` times
  /// the drag) and places the camera `distance` behind the new rotation, facing the target.
  void Orbit(float pitchSign);
};
