#pragma once
// A sprite: a rectangle of a texture drawn as a quad in the scene. The rectangle is in texture
// pixels with the origin at the texture's bottom-left corner (as the texture's pixels go); the
// pivot is a fraction of the rectangle (0.5, 0.5 = centre); `pixelsPerUnit` pixels make one
// world unit.

#include <memory>
#include <string>

#include "engine/math/Rect.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/render/Texture2D.hpp"

namespace engine {

class Sprite {
 public:
  /// A sprite of `rect` (texture pixels, bottom-left origin) of `texture`. A null texture makes an
  /// empty sprite.
  Sprite(TexturePtr texture, Rect rect, Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f,
         std::string name = {});

  /// The whole texture as one sprite, named after the texture; null for a null texture.
  static std::shared_ptr<Sprite> FromTexture(TexturePtr texture, float pixelsPerUnit = 100.0f);

  const TexturePtr& texture() const { return texture_; }
  /// Texture pixels, bottom-left origin.
  const Rect& rect() const { return rect_; }
  /// Fraction of the rectangle the sprite is placed by; (0.5, 0.5) by default.
  const Vector2& pivot() const { return pivot_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  /// Size in world units (rect size / pixelsPerUnit).
  Vector2 worldSize() const;
  /// The rectangle in texture coordinates (0..1), for renderers.
  Rect textureRect() const;
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

 private:
  TexturePtr texture_;
  Rect rect_;
  Vector2 pivot_;
  float pixelsPerUnit_;
  std::string name_;
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace engine
