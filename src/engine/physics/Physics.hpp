#pragma once
// The physics module's start-up and its world queries. One physics world per engine (made by
// InstallPhysics): gravity (0, -9.81, 0), exactly one simulation step of the fixed step length
// per fixed step, so the same inputs always give the same motion.

#include <limits>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {

class Collider;
class Engine;
class SceneObject;

/// A ray's first hit.
struct RaycastHit {
  Vector3 point;
  /// Unit surface normal at the hit.
  Vector3 normal;
  /// Metres from the ray's origin.
  float distance = 0;
  Ref<Collider> collider;
  Ref<SceneObject> gameObject;
};

class Physics {
 public:
  /// Metres per second squared; default (0, -9.81, 0).
  static Vector3 gravity();
  static void SetGravity(const Vector3& gravity);
  /// Colliders that lie at least partly within the sphere, in the order their objects joined
  /// the world. Transient: do not keep the pointers.
  static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius);
  /// The first collider along the ray within maxDistance metres; false when none.
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance = std::numeric_limits<float>::infinity());
  /// Bodies in the world (one per object with colliders or a rigid body).
  static int bodyCount();
};

/// Registers the physics components ("Rigidbody", "BoxCollider", "SphereCollider",
/// "CapsuleCollider", "PlaneCollider").
void RegisterPhysicsTypes();
/// RegisterPhysicsTypes(), a fresh physics world for this engine, and its step in the engine's
/// physics hook; the world goes with the engine.
void InstallPhysics(Engine& engine);

}  // namespace engine
