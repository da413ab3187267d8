/*
 * Shows one short frame animation and then removes its own object. Place and colour are drawn once
 * at start from the shared random source; after that each update shows the frame at currentSprite
 * and moves that index on when its time is up. The index reaching the number of frames is the one
 * end condition. The renderer is optional: without it the frames are still counted and the object
 * still goes.
 */
#include "screens/SalutSprite.hpp"

#include <array>
#include <random>

#include "engine/core/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "screens/UserInterface.hpp"

void SalutSprite::BindFields(engine::FieldBinder& binder) {
  binder.Field("delay", delay);
  binder.Field("size", size);
}

engine::Color SalutSprite::GetRandomColor() {
  static constexpr std::array<engine::Color, 7> colors = {
      engine::Color{0.0f, 0.0f, 1.0f, 1.0f},                 // blue
      engine::Color{0.0f, 1.0f, 1.0f, 1.0f},                 // cyan
      engine::Color{0.0f, 1.0f, 0.0f, 1.0f},                 // green
      engine::Color{1.0f, 0.0f, 1.0f, 1.0f},                 // magenta
      engine::Color{1.0f, 0.0f, 0.0f, 1.0f},                 // red
      engine::Color{1.0f, 0.92156863f, 0.015686275f, 1.0f},  // yellow
      engine::Color{1.0f, 1.0f, 1.0f, 1.0f},                 // white
  };
  return colors[std::uniform_int_distribution<std::size_t>(0, colors.size() - 1)(ScreensRandom())];
}

void SalutSprite::OnStart() {
  rend = GetComponent<engine::SpriteRenderer>();
  // Parented first, because the position set below is local and so becomes an offset from the
  // camera.
  if (auto* camera = engine::Camera::main()) sceneObject().SetParent(&camera->sceneObject(), true);
  std::uniform_real_distribution<float> offset(-0.5f, 0.5f);
  const float depth = static_cast<float>(std::uniform_int_distribution<int>(1, 2)(ScreensRandom()));
  const float x = offset(ScreensRandom());
  const float y = offset(ScreensRandom());
  transform().SetLocalPosition({x, y, depth});
  if (rend) rend->color = GetRandomColor();
}

void SalutSprite::OnUpdate() {
  // Also true at once for an empty frame list, so such an object goes on its first update.
  if (currentSprite >= static_cast<int>(sprites.size())) {
    if (rend) rend->sprite = nullptr;
    engine::Destroy(&sceneObject());
    return;
  }
  if (rend) rend->sprite = sprites[static_cast<std::size_t>(currentSprite)];
  const float now = static_cast<float>(engine::Time::realtimeSinceStartup());
  // Moves on by one frame per update at most, so a slow update delays frames but skips none: with
  // delay 0.1, a change at 5.13 puts the next one after 5.23.
  if (now > lastChangeTime + delay) {
    ++currentSprite;
    lastChangeTime = now;
  }
}
