/*
 * Picks the main light from the current world's list and binds light settings to scene field
 * names.
 */
#include "engine/render/Light.hpp"

#include "engine/core/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"

namespace engine {

Light* Light::main() {
  World* world = World::TryCurrent();
  if (world == nullptr) return nullptr;
  const auto lights = world->Listed<Light>();
  // No tag is checked here, unlike Camera::main().
  return lights.empty() ? nullptr : lights.front();
}

void Light::BindFields(FieldBinder& binder) {
  binder.Field("color", color);
  binder.Field("intensity", intensity);
  binder.Field("ambient", ambient);
}

}  // namespace engine
