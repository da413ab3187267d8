#pragma once
// What a collision-enter step receives: the other object and collider, the relative velocity at
// the contact and the contact points. Built by the physics step; transient: do not keep it past
// the callback (keep the Ref handles instead).

#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

/// One point of a contact, in world space.
struct ContactPoint {
  Vector3 point;
  /// Unit normal pointing from the other collider towards this one.
  Vector3 normal;
  /// Distance between the shapes at this point in metres; negative when they overlap.
  float separation = 0;
  Ref<Collider> thisCollider;
  Ref<Collider> otherCollider;
};

struct Collision {
  /// The other object.
  Ref<SceneObject> gameObject;
  /// The other object's collider that was touched.
  Ref<Collider> collider;
  /// The other object's rigid body; empty for a static collider.
  Ref<Rigidbody> rigidbody;
  /// Velocity of the other object minus this object's, both taken at the contact point just
  /// before the step that brought them together (metres per second).
  Vector3 relativeVelocity;
  /// At least one point.
  std::vector<ContactPoint> contacts;
};

}  // namespace engine
