#pragma once
// A gauge drawn in the GUI: a background and a needle turned from minAngle (value 0) to
// maxAngle (value 1) about the centre of its rectangle plus an offset. A value outside 0..1
// draws only the background. Rectangles are GUI pixels (origin top-left); angles in degrees,
// clockwise on screen.

#include "engine/core/Component.hpp"
#include "engine/math/Rect.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/render/Texture2D.hpp"

class Rotate : public engine::Component {
 public:
  /// (scene) 0..1.
  float currentValue = 0.0f;
  /// (scene) Needle angle at 0 and at 1.
  float minAngle = 0.0f;
  float maxAngle = 0.0f;
  /// (scene) Needle and background rectangles.
  engine::Rect mainRect;
  engine::Rect backgroundRect;
  /// (scene, resource paths) Needle and background images.
  engine::TexturePtr rotatingObjectTexture;
  engine::TexturePtr backgroundTexture;
  /// (scene) Pivot offset from the centre of mainRect, pixels.
  engine::Vector2 rotateOffset;
  /// The pivot of the last pass (z = 0).
  engine::Vector3 centerRotateOfGUI;

  /// Scene fields: "currentValue", "minAngle", "maxAngle", "mainRect", "backgroundRect",
  /// "rotatingObjectTexture", "backgroundTexture", "rotateOffset".
  void BindFields(engine::FieldBinder& binder) override;

 protected:
  void OnGui() override;
};
