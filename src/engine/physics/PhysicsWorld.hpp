#pragma once
// The Bullet world behind the physics module (internal to it). One body per scene object that
// has enabled colliders or an enabled Rigidbody; components only say that their object changed,
// and the world (re)builds the object's body before the next step or query, so that a batch of
// components added together makes one body. Bodies are kept in the order their objects joined,
// which is the order Bullet sees them in: the same scene gives the same simulation.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) {
  return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) {
  return {static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()),
          static_cast<float>(q.w())};
}

struct PhysicsBody {
  std::uint64_t id = 0;
  SceneObject* key = nullptr;  // lookup only; `object` says whether it is still alive
  Ref<SceneObject> object;
  Ref<Rigidbody> rigidbody;              // empty: static
  std::vector<Ref<Collider>> colliders;  // child index order of `shape`
  bool compound = false;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;  // children first, then the compound
  std::unique_ptr<btRigidBody> body;
  bool dirty = true;
  // Read from the components when the body is built (any change of them rebuilds it).
  bool isDynamic = false;
  bool isKinematic = false;
  // The transform as the world last left it: a different one means the object was moved. The
  // same change count on a root says so without reading the transform's world values.
  Vector3 syncedPosition;
  Quaternion syncedRotation;
  std::uint32_t syncedChanges = 0;
  // Before the step, for the relative velocity of new contacts.
  btVector3 preLinear{0, 0, 0};
  btVector3 preAngular{0, 0, 0};
  btVector3 preCentre{0, 0, 0};
  std::optional<Vector3> movePosition;
  std::optional<Quaternion> moveRotation;

  bool dynamic() const { return isDynamic; }
  bool kinematic() const { return isKinematic; }
  /// The collider of a contact's child index (-1 or out of range: the first).
  Collider* ColliderAt(int index) const;
};

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// The world of the running engine, or null before InstallPhysics / after shutdown.
  static PhysicsWorld* TryCurrent();
  static void SetCurrent(std::unique_ptr<PhysicsWorld> world);

  /// A collider or the rigid body of `object` was enabled, disabled or changed.
  void Changed(SceneObject& object);
  /// The object's body, built first if it changed; null when it has none.
  PhysicsBody* BodyOf(const SceneObject& object);
  /// Builds and removes the bodies whose objects changed.
  void Flush();
  /// One simulation step of dt seconds, then the collision-enter callbacks.
  void Step(float dt);

  btDiscreteDynamicsWorld& dynamics() { return *dynamics_; }
  /// Flushed bodies in join order. Transient.
  const std::vector<std::unique_ptr<PhysicsBody>>& bodies();
  Vector3 gravity() const { return gravity_; }
  void SetGravity(const Vector3& gravity);

 private:
  void Rebuild(PhysicsBody& entry);
  void RemoveFromWorld(PhysicsBody& entry);
  void SyncBeforeStep(float dt);
  void SyncAfterStep();
  void DeliverNewContacts();
  /// Whether the object's transform still holds what the world last left in it.
  static bool Unmoved(const PhysicsBody& entry, const Transform& t);
  static void RecordSynced(PhysicsBody& entry, const Transform& t);

  using PairKey = std::pair<std::uint64_t, std::uint64_t>;
  struct PairHash {
    std::size_t operator()(const PairKey& key) const {
      return std::hash<std::uint64_t>()(key.first * 0x9E3779B97F4A7C15ull ^ key.second);
    }
  };
  /// A pair of bodies seen touching: on which step last, and its new contact of that step.
  struct Touch {
    std::uint64_t step = 0;
    int fresh = -1;  // index into the step's new contacts, -1: it was touching before
  };

  Vector3 gravity_{0, -9.81f, 0};
  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
  std::vector<std::unique_ptr<PhysicsBody>> bodies_;
  std::unordered_map<const SceneObject*, PhysicsBody*> byObject_;
  bool pending_ = false;
  std::uint64_t nextId_ = 1;
  // Pairs seen touching; a pair is new when it did not touch on the step before. Entries of
  // pairs that came apart are dropped in bulk, so a lasting contact costs one lookup a step.
  std::unordered_map<PairKey, Touch, PairHash> touches_;
  std::size_t touchingNow_ = 0;
  std::uint64_t step_ = 0;
};

}  // namespace engine
