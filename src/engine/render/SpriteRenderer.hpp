#pragma once
// Draws a sprite as a quad at its object's transform, tinted by `color`, mirrored by the flips.
// Data only on the headless backend; the desktop renderer reads it.

#include "engine/core/Component.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Sprite.hpp"

namespace engine {

class SpriteRenderer : public Component {
 public:
  /// None = draws nothing.
  SpritePtr sprite;
  /// Tint multiplied with the sprite's pixels; white by default.
  Color color = Color::white();
  bool flipX = false;
  bool flipY = false;
  /// The material the sprite is drawn with (its colour multiplies with `color`).
  Material material;

  /// Scene fields: "sprite" (resource path or null), "color", "flipX", "flipY".
  void BindFields(FieldBinder& binder) override;

 protected:
  const std::type_info* ListedAs() const override { return &typeid(SpriteRenderer); }
};

}  // namespace engine
