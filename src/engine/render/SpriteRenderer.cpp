/*
 * Binds a sprite renderer's sprite, tint and flips to scene field names; its material is not bound
 * here.
 */
#include "engine/render/SpriteRenderer.hpp"

#include <nlohmann/json.hpp>

#include "engine/assets/ResourceField.hpp"
#include "engine/core/FieldBinder.hpp"

namespace engine {

void SpriteRenderer::BindFields(FieldBinder& binder) {
  ResourceField<Sprite>(binder, "sprite", sprite);
  binder.Field("color", color);
  binder.Field("flipX", flipX);
  binder.Field("flipY", flipY);
}

}  // namespace engine
