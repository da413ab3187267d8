#pragma once
// A perspective camera at its object's transform, looking along the object's forward (+z).
// The main camera is the first enabled camera on an active object tagged "MainCamera".

#include "engine/core/Component.hpp"
#include "engine/math/Color.hpp"

namespace engine {

class Camera : public Component {
 public:
  /// The tag that makes a camera the main one.
  static constexpr const char* kMainCameraTag = "MainCamera";

  /// Vertical field of view in degrees; 60 by default.
  float fieldOfView = 60.0f;
  /// Distances of the clipping planes in world units.
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  /// Colour the frame is cleared with before the scene is drawn.
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

  /// The main camera, or null. Transient: do not keep the pointer across frames.
  static Camera* main();

  /// Scene fields: "fieldOfView", "nearClipPlane", "farClipPlane", "backgroundColor".
  void BindFields(FieldBinder& binder) override;

 protected:
  const std::type_info* ListedAs() const override { return &typeid(Camera); }
};

}  // namespace engine
