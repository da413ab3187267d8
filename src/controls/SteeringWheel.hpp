#pragma once
// An on-screen steering wheel at the bottom centre, above the banner strip: drags over it turn
// the static Angle (degrees, kept within -720..720); with no finger on the screen it drifts
// back to 0. Not a Control: it reads every platform touch itself.

#include "engine/core/Component.hpp"
#include "engine/math/Rect.hpp"
#include "engine/render/Texture2D.hpp"

class SteeringWheel : public engine::Component {
 public:
  /// Where the wheel is drawn, GUI pixels (laid out at start).
  engine::Rect position;
  /// (scene, resource path) Wheel image, stretched into `position` and rotated by Angle.
  engine::TexturePtr texture;

  /// Scene fields: "texture".
  void BindFields(engine::FieldBinder& binder) override;

  /// Wheel angle, degrees; per process.
  static float Angle() { return _angle; }
  /// Stores the value only when -720 < value < 720.
  static void SetAngle(float value);

  /// Angle back to 0. For test fixtures.
  static void ResetStatics() { _angle = 0.0f; }

 protected:
  /// Lays out `position` and switches multi-touch input on.
  void OnStart() override;
  void OnUpdate() override;
  void OnGui() override;

 private:
  static inline float _angle = 0.0f;
};
