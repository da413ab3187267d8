#pragma once
// Turns its object about a point (another object's position) and an axis, Speed degrees per
// second.

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/math/Vector3.hpp"

class RotateAroundScript : public engine::Component {
 public:
  /// (scene) Degrees per second.
  float Speed = 1.0f;
  /// (scene) World axis.
  engine::Vector3 RotateVector{0, 1, 0};
  /// (scene) The pivot; nothing turns without it.
  engine::Ref<engine::SceneObject> RotatePoint;

  /// Scene fields: "Speed", "RotateVector", "RotatePoint".
  void BindFields(engine::FieldBinder& binder) override;

 protected:
  void OnUpdate() override;
};
