#pragma once
// A short nod of the camera with a vibration: Rotate() tips it about its own z axis by about
// Angle degrees one way, then the other, then back, and rests.

#include "engine/core/Component.hpp"

class CameraRotator : public engine::Component {
 public:
  /// (scene) Degrees per second.
  float Speed = 0.5f;
  /// (scene) Degrees of the nod.
  float Angle = 2.0f;
  /// Not used.
  float Treshold = 1.0f;
  /// True while the nod runs.
  bool enable = false;
  /// 1..3 while nodding, 4 at the end.
  int mode = 0;

  /// Scene fields: "Speed", "Angle", "Treshold".
  void BindFields(engine::FieldBinder& binder) override;

  /// Starts the nod and vibrates the device.
  void Rotate();

 protected:
  void OnUpdate() override;
};
