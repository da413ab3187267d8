#pragma once
// What a renderer paints a surface with: a colour (multiplied with the texture), an optional
// main texture and its offset and scale in texture coordinates. A value type: renderers own
// their material; change it through the renderer.

#include "engine/math/Color.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/render/Texture2D.hpp"

namespace engine {

struct Material {
  /// Tint; white by default.
  Color color = Color::white();
  /// Main texture; none = plain colour.
  TexturePtr mainTexture;
  /// Added to texture coordinates (after the scale); a scrolling texture moves this.
  Vector2 mainTextureOffset = Vector2::zero();
  /// Texture repeats per surface; (1, 1) by default.
  Vector2 mainTextureScale = Vector2::one();
};

}  // namespace engine
