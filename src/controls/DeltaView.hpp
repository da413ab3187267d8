#pragma once
// A full-screen drag pad: delta is this frame's drag of the owned finger times sense, with y
// positive downwards.

#include "controls/Control.hpp"
#include "engine/math/Vector2.hpp"

class DeltaView : public Control {
 public:
  /// (scene) Sensitivity: output units per pixel of drag.
  float sense = 1.0f;
  /// Output: this frame's drag, y down.
  engine::Vector2 delta;

  /// Scene fields: the base's and "sense".
  void BindFields(engine::FieldBinder& binder) override;

 protected:
  /// Registers and covers the whole screen.
  void OnStart() override;
  /// Inside the development editor the "Mouse X" and "Mouse Y" axes drive it instead.
  void OnUpdate() override;
};
