/*
 * Holds a rectangle of a shared texture and converts it from pixels to world units for placement
 * and to texture coordinates for drawing. The rectangle is kept as given, without clamping to the
 * texture's size.
 */
#include "engine/render/Sprite.hpp"

namespace engine {

Sprite::Sprite(TexturePtr texture, Rect rect, Vector2 pivot, float pixelsPerUnit, std::string name)
    : texture_(std::move(texture)),
      rect_(rect),
      pivot_(pivot),
      // A zero or negative scale would give an infinite or mirrored sprite.
      pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f),
      name_(std::move(name)) {}

std::shared_ptr<Sprite> Sprite::FromTexture(TexturePtr texture, float pixelsPerUnit) {
  if (!texture) return nullptr;
  const Rect full(0, 0, static_cast<float>(texture->width()),
                  static_cast<float>(texture->height()));
  // Copied before the texture pointer is moved away below.
  std::string name = texture->name();
  return std::make_shared<Sprite>(std::move(texture), full, Vector2{0.5f, 0.5f}, pixelsPerUnit,
                                  std::move(name));
}

Vector2 Sprite::worldSize() const {
  // 200 x 100 pixels at 100 per unit give 2 x 1 units.
  return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_};
}

Rect Sprite::textureRect() const {
  // Keeps the divisions below from dividing by zero.
  if (!texture_ || texture_->width() <= 0 || texture_->height() <= 0) return {};
  const float w = static_cast<float>(texture_->width());
  const float h = static_cast<float>(texture_->height());
  return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

}  // namespace engine
