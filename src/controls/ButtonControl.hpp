#pragma once
// A tap button: isPressed tells whether its first owned touch has just begun.

#include "controls/Control.hpp"
#include "engine/render/Texture2D.hpp"

class ButtonControl : public Control {
 public:
  /// (scene, resource path) Drawn scaled to fit into ControlRect; null draws nothing.
  engine::TexturePtr buttonTexture;
  /// Phase of the first owned touch is Began; keeps its value while no touch is owned.
  bool isPressed = false;

  /// Scene fields: the base's and "buttonTexture".
  void BindFields(engine::FieldBinder& binder) override;

 protected:
  void OnUpdate() override;
  void OnGui() override;
};
