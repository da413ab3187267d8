#pragma once
// The fire button: Down for exactly the frame whose touch record has phase Began, Stay while
// the finger stays, Up from the first frame without a touch. Updated and drawn only while the
// HUD is in mode Game; outside it the state freezes.

#include <cstdint>

#include "controls/Control.hpp"
#include "engine/render/Texture2D.hpp"

class SmartButton : public Control {
 public:
  /// Normal only before the first active frame.
  enum class ButtonState : std::int32_t { Normal = 0, Down = 1, Stay = 2, Up = 3 };

  /// (scene, resource path) Drawn scaled to fit into ControlRect; null draws nothing.
  engine::TexturePtr buttonTexture;
  /// (scene) Look at every owned touch (the last one decides) instead of the first.
  bool enableMultiTouch = false;
  ButtonState buttonState = ButtonState::Normal;

  /// Scene fields: the base's, "buttonTexture", "enableMultiTouch".
  void BindFields(engine::FieldBinder& binder) override;

  /// buttonState from the owned touches: Up without any, else Down for Began, Stay otherwise.
  void CheckTouches();

 protected:
  void OnUpdate() override;
  void OnGui() override;
};
