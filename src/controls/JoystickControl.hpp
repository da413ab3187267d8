#pragma once
// A virtual thumb pad: joyPosition is the owned finger's offset from the pad's centre in units
// of its radius, each component clamped to -1..1, y positive upwards. The pad is placed once, at
// start, from fractions of the screen above the banner strip.

#include "controls/Control.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/render/Texture2D.hpp"

class JoystickControl : public Control {
 public:
  /// (scene, resource path) Image of the pad, stretched into ControlRect.
  engine::TexturePtr joyTexture;
  /// (scene) Centre as fractions of the screen: x from the left, y from the top.
  engine::Vector2 joyCenter{0.5f, 0.5f};
  /// (scene) Radius as a fraction of the shorter screen side.
  float radius = 0.1f;
  /// Output, each component in -1..1, y up.
  engine::Vector2 joyPosition;
  /// Centre in pixels, origin bottom-left (computed at start).
  engine::Vector2 jCenter;
  /// Radius in pixels (computed at start).
  float rad = 0.0f;

  /// Scene fields: the base's, "joyTexture", "joyCenter", "radius".
  void BindFields(engine::FieldBinder& binder) override;

 protected:
  void OnStart() override;
  /// Inside the development editor the "Horizontal" and "Vertical" axes drive it instead.
  void OnUpdate() override;
  void OnGui() override;
};
