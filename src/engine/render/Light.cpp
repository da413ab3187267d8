#include "engine/render/Light.hpp"

#include "engine/core/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"

namespace engine {

Light* Light::main() {
  for (Light* light : FindObjectsOfType<Light>()) {
    if (light->enabled()) return light;
  }
  return nullptr;
}

void Light::BindFields(FieldBinder& binder) {
  binder.Field("color", color);
  binder.Field("intensity", intensity);
  binder.Field("ambient", ambient);
}

}  // namespace engine
