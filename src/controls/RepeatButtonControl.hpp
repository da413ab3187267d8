#pragma once
// A hold button: isPressed is true in every frame in which it owns a touch.

#include "controls/Control.hpp"
#include "engine/render/Texture2D.hpp"

class RepeatButtonControl : public Control {
 public:
  /// (scene, resource path) Drawn scaled to fit into ControlRect; null draws nothing.
  engine::TexturePtr buttonTexture;
  /// True while a touch is owned.
  bool isPressed = false;

  /// Scene fields: the base's and "buttonTexture".
  void BindFields(engine::FieldBinder& binder) override;

 protected:
  void OnUpdate() override;
  void OnGui() override;
};
