// What a Transform needs from the object that owns it, so Transform stays free of SceneObject.
#pragma once

namespace engine {

class Transform;

/// Implemented by the owner of a Transform (the scene object).
class TransformOwner {
 public:
  /// Called after the transform was relinked under a different parent (oldParent may be null).
  virtual void OnTransformParentChanged(Transform* oldParent) = 0;

 protected:
  ~TransformOwner() = default;
};

}  // namespace engine
