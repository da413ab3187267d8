#pragma once
// Spins its object about its own position (or the centre of its mesh's bounds) and an axis,
// Speed degrees per second.

#include "engine/core/Component.hpp"
#include "engine/math/Vector3.hpp"

class RotatorScript : public engine::Component {
 public:
  /// (scene) Pivot at the centre of the own renderer's bounds instead of the own position.
  bool BoundsCenterMode = false;
  /// (scene) Degrees per second.
  float Speed = 1.0f;
  /// (scene) World axis.
  engine::Vector3 RotateVector{0, 1, 0};

  /// Scene fields: "BoundsCenterMode", "Speed", "RotateVector".
  void BindFields(engine::FieldBinder& binder) override;

 protected:
  void OnUpdate() override;
};
