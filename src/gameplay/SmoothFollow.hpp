#pragma once
// The follow camera: after every per-frame step it places its object `Distance` behind and
// `Height` above `Target`, easing round to the target's yaw and to its height, and looks at
// it. With no target it leaves the camera where it is. Degrees, world units, y up.

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"

class SmoothFollow : public engine::Component {
 public:
  /// (scene) Object followed; empty = idle.
  engine::Ref<engine::SceneObject> Target;
  /// (scene) World units behind the target, along its yaw.
  float Distance = 10.0f;
  /// (scene) World units above the target.
  float Height = 5.0f;
  /// (scene) Per second; the height eases by HeightDamping x frame time (clamped to 0..1).
  float HeightDamping = 2.0f;
  /// (scene) Per second; the yaw eases by RotationDamping x frame time (clamped to 0..1).
  float RotationDamping = 3.0f;

  /// Scene fields: "Target", "Distance", "Height", "HeightDamping", "RotationDamping".
  void BindFields(engine::FieldBinder& binder) override;

 protected:
  void OnLateUpdate() override;
};
