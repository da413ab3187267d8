#pragma once
// One firework of the HUD's win screen: plays its sprite frames once on its own sprite
// renderer, in front of the main camera (as the camera's child), in one of seven colours, and
// then destroys its object. Frame times are real seconds since start-up.

#include <vector>

#include "engine/core/Component.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Rect.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/render/Sprite.hpp"

namespace engine {
class SpriteRenderer;
}

class SalutSprite : public engine::Component {
 public:
  /// Animation frames; set by the HUD when it spawns the firework.
  std::vector<engine::SpritePtr> sprites;
  /// Seconds per frame; set by the HUD.
  float delay = 0.0f;
  int currentSprite = 0;
  /// Not used.
  float size = 0.0f;
  engine::Vector2 position;
  engine::Rect rect;
  /// The own sprite renderer, found at start.
  engine::Ref<engine::SpriteRenderer> rend;
  /// Real time of the last frame change; 0 at first, so the first frame shows for one frame only.
  float lastChangeTime = 0.0f;

  /// Blue, cyan, green, magenta, red, yellow or white, chosen uniformly; alpha 1.
  engine::Color GetRandomColor();

  /// Scene fields: "delay", "size".
  void BindFields(engine::FieldBinder& binder) override;

 protected:
  void OnStart() override;
  void OnUpdate() override;
};
