/*
 * Finds the main camera among those the current world lists and binds camera settings to scene
 * field names.
 */
#include "engine/render/Camera.hpp"

#include "engine/core/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"

namespace engine {

Camera* Camera::main() {
  World* world = World::TryCurrent();
  if (world == nullptr) return nullptr;
  // The first tagged camera in list order wins, so a second one is ignored.
  for (Camera* camera : world->Listed<Camera>()) {
    if (camera->sceneObject().CompareTag(kMainCameraTag)) return camera;
  }
  return nullptr;
}

void Camera::BindFields(FieldBinder& binder) {
  binder.Field("fieldOfView", fieldOfView);
  binder.Field("nearClipPlane", nearClipPlane);
  binder.Field("farClipPlane", farClipPlane);
  binder.Field("backgroundColor", backgroundColor);
}

}  // namespace engine
