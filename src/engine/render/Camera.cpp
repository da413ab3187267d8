#include "engine/render/Camera.hpp"

#include "engine/core/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"

namespace engine {

Camera* Camera::main() {
  for (Camera* camera : FindObjectsOfType<Camera>()) {
    if (camera->enabled() && camera->sceneObject().CompareTag(kMainCameraTag)) return camera;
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
