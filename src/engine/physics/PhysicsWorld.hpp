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

#include "engine/core/DenseHashMap.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/physics/ShapeCache.hpp"

namespace engine {

class Collider;
class PhysicsWorld;
class Rigidbody;
class SceneObject;
class Transform;
class World;
struct Collision;

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) {
  return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) {
  return {static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()),
          static_cast<float>(q.w())};
}

/// The handles of a body's object and components, as a contact reports them.
struct BodyParts {
  Ref<SceneObject> object;
  Ref<Rigidbody> rigidbody;              // empty: static
  std::vector<Ref<Collider>> colliders;  // child index order of the body's shape
  bool compound = false;

  /// The collider of a contact's child index (-1 or out of range: the first; none: empty).
  const Ref<Collider>& ColliderAt(int index) const;
};

/// What the step's transform sync and write-back read of a body: the first cache line of every
/// body, sleeping or not, moved or not; the second only when a move is queued (MovePosition).
struct BodySync {
  SceneObject* key = nullptr;  // lookup only; `object` says whether it is still alive
  std::unique_ptr<btRigidBody> body;
  // The transform's change count as the world last left it; with `syncedRoot` (it had no
  // parent then), the same count says the object was not moved without reading its values.
  std::uint32_t syncedChanges = 0;
  // Read from the components when the body is built (any change of them rebuilds it).
  bool isDynamic = false;
  bool isKinematic = false;
  bool syncedRoot = false;
  bool moveQueued = false;  // movePosition or moveRotation holds a value
  // The rigid body's damping per second, kept here by the body's setters.
  float drag = 0;
  float angularDrag = 0;
  // The transform as the world last left it: a different one means the object was moved.
  Vector3 syncedPosition;
  Quaternion syncedRotation;
  // Rigidbody::MovePosition / MoveRotation, for the next step.
  std::optional<Vector3> movePosition;
  std::optional<Quaternion> moveRotation;
};

/// What a contact's start and the relative velocity of a new contact read of a body, in a cache
/// line of its own.
struct alignas(64) BodyContact {
  PhysicsWorld* world = nullptr;  // the owner, for Bullet's process-wide contact callbacks
  std::uint64_t id = 0;
  // Before the step, for the relative velocity of new contacts: taken when one of the body's
  // contacts starts (Bullet has not moved anything yet then), or before the step for a kinematic
  // body, whose velocity Bullet derives at the start of the step.
  std::uint64_t preStep = 0;  // the step the three values below belong to
  Vector3 preLinear;          // m/s
  Vector3 preAngular;         // rad/s
  Vector3 preCentre;          // the centre of mass, world space
  // isDynamic || isKinematic, copied here for the contact's start.
  bool moving = false;
};

// The sync's part first, at the start of a cache line; the rest after it.
struct alignas(64) PhysicsBody : BodySync, BodyParts, BodyContact {
  std::vector<std::shared_ptr<btCollisionShape>> shapes;  // children first, then the compound
  bool dirty = true;

  /// Records come from the component pool, so that bodies joined one after another lie one
  /// after another, evenly apart, in the order the walks over bodies and contacts meet them.
  static void* operator new(std::size_t bytes);
  static void operator delete(void* block, std::size_t bytes) noexcept;

  bool dynamic() const { return isDynamic; }
  bool kinematic() const { return isKinematic; }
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
  /// The drag or angular drag of `rb` changed: its body, if built, takes the new values.
  void DampingChanged(const Rigidbody& rb);
  /// The object's body, built first if it changed; null when it has none.
  PhysicsBody* BodyOf(const SceneObject& object);
  /// Builds and removes the bodies whose objects changed.
  void Flush();
  /// One simulation step of dt seconds, then the collision-enter callbacks.
  void Step(float dt);

  btDiscreteDynamicsWorld& dynamics();
  /// Flushed bodies in join order. Transient.
  const std::vector<std::unique_ptr<PhysicsBody>>& bodies();
  Vector3 gravity() const { return gravity_; }
  void SetGravity(const Vector3& gravity);

 private:
  class Dynamics;

  void Rebuild(PhysicsBody& entry);
  void RemoveFromWorld(PhysicsBody& entry);
  void SyncBeforeStep(float dt);
  /// Bullet moved the awake dynamic body of `entry`: its transform follows.
  static void WriteBack(PhysicsBody& entry);
  void DeliverNewContacts();
  /// Whether the object's transform still holds what the world last left in it.
  static bool Unmoved(const PhysicsBody& entry, const Transform& t);
  static void RecordSynced(PhysicsBody& entry, const Transform& t);
  /// Bullet's contact callbacks: a manifold got its first point, or lost its last one.
  static void ContactStarted(btPersistentManifold* const& manifold);
  static void ContactEnded(btPersistentManifold* const& manifold);
  /// Takes the body's values before the step, once per step; `body` is the entry's own.
  void CapturePreStep(PhysicsBody& entry, const btRigidBody& body) const;

  using PairKey = std::pair<std::uint64_t, std::uint64_t>;
  struct PairHash {
    std::size_t operator()(const PairKey& key) const {
      return std::hash<std::uint64_t>()(key.first * 0x9E3779B97F4A7C15ull ^ key.second);
    }
  };
  /// A pair of bodies with touching manifolds, or one that touched when the last step ended.
  struct Touch {
    int manifolds = 0;     // manifolds of the pair that hold contact points now
    bool touched = false;  // whether it was touching at the end of the last step
    bool queued = false;   // in changed_
    int fresh = -1;        // its new contact's place in started_, -1: none
    int started = -1;      // the pair's last manifold in started_, -1: none
  };
  using Touches = DenseHashMap<PairKey, Touch, PairHash>;
  /// A manifold that got its first point since the last step ended (null: it lost it again, or
  /// its pair touched before). Bullet's callback only records it; its pair is looked up in the
  /// walk over the records after the step (TakeStarts), which asks for the pairs' slots ahead.
  struct StartedManifold {
    btPersistentManifold* manifold = nullptr;
    PhysicsBody* a = nullptr;  // the manifold's bodies, at hand when it starts
    PhysicsBody* b = nullptr;
    std::size_t pair = 0;  // the pair's entry in touches_, which only the step's end erases
    int previous = -1;     // the pair's manifold that started before it, -1: none
    int index = 0;         // the manifold's place in the dispatcher when it started
  };
  /// A pair that began to touch in the last step, copied out of Bullet's manifolds so that the
  /// callbacks may change the world. Sides as in the manifold: A is its first body. The parts
  /// are the bodies' own, read when the contact is sent, unless the world changed them while
  /// the step's contacts were being sent (PinDeliveries).
  struct NewContact {
    const BodyParts* partsA = nullptr;
    const BodyParts* partsB = nullptr;
    Vector3 relativeVelocity;             // of B minus A, m/s
    int firstPoint = -1, lastPoint = -1;  // a chain through freshPoints_
    int deepestPoint = -1;                // in freshPoints_: its colliders are the contact's
  };
  /// A place in the step's table of contacts: a manifold that started, until the walk after the
  /// step has read it, then a new contact. The walk writes each new contact at or before the
  /// place it reads, so the step's manifolds and contacts take the memory of one table.
  union ContactSlot {
    StartedManifold started;
    NewContact contact;
    ContactSlot() : started() {}
    explicit ContactSlot(const StartedManifold& manifold) : started(manifold) {}
  };
  using ContactSlots = std::vector<ContactSlot>;
  struct NewPoint {
    Vector3 point;
    Vector3 normal;  // from B towards A
    float separation = 0;
    int childA = -1, childB = -1;  // the colliders' child indices (BodyParts::ColliderAt)
    int next = -1;                 // the pair's next point in freshPoints_, -1: the last
  };
  /// A step's contacts being sent (nested steps send theirs from within the callbacks).
  struct Delivery {
    ContactSlots* contacts = nullptr;
    std::size_t current = 0;  // the contact being sent; those before it are done
    bool pinned = false;      // the contacts from `current` on read copies in `copies`
    std::vector<std::unique_ptr<BodyParts>> copies;
  };
  /// The pair of a manifold between two of our bodies of this world.
  static std::optional<PairKey> PairOf(const btPersistentManifold& manifold);
  /// Marks the pair at `index` of touches_ as changed in this step.
  void Queue(std::size_t index);
  /// Counts the manifolds recorded in started_ since the last call in their pairs and chains
  /// those of pairs that did not touch before from their Touch; drops the others. Takes their
  /// bodies' values before the step (CapturePreStep): called before the solver, and before a
  /// contact's end.
  void TakeStarts();
  /// Keeps in started_ only the manifolds still to read, in the dispatcher's order.
  void CollectNewManifolds();
  /// Adds the manifold's points to its pair's new contact, which comes at place `contacts` of
  /// started_ (and `contacts` counts it) when it is the pair's first.
  void AddNewContact(btPersistentManifold& manifold, PhysicsBody& a, PhysicsBody& b, Touch& touch,
                     std::size_t& contacts);
  /// Sends the step's new contacts.
  void SendNewContacts(ContactSlots& fresh, const std::vector<NewPoint>& points);
  /// Asks the cache for what sending the contacts some places after `current` reads.
  static void PrefetchContact(const ContactSlots& fresh, std::size_t current);
  /// Sends one side of a contact: to A's object when `toA`, else to B's.
  static void SendSide(World& world, const NewContact& contact, const std::vector<NewPoint>& points,
                       bool toA, Collision& collision);
  /// Before the bodies change: the contacts still to be sent keep the parts they had.
  void PinDeliveries();

  Vector3 gravity_{0, -9.81f, 0};
  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<Dynamics> dynamics_;
  ShapeCache shapes_;
  std::vector<std::unique_ptr<PhysicsBody>> bodies_;
  std::unordered_map<const SceneObject*, PhysicsBody*> byObject_;
  bool pending_ = false;
  std::uint64_t nextId_ = 1;
  // Contacts as Bullet reports their start and end: a pair is new at the end of a step when it
  // touches then and did not at the end of the step before. Only pairs whose manifolds changed
  // are looked at, so a lasting contact costs nothing. Flat tables, reused from step to step: a
  // step on which many bodies land allocates nothing per contact.
  Touches touches_;
  std::vector<std::uint32_t> changed_;  // indices into touches_ of pairs whose manifolds changed
  std::vector<PairKey> parted_;         // scratch: changed pairs that no longer touch
  // The manifolds that started, chained per pair from its Touch, so that a manifold's start and
  // end find it through the one lookup of the pair they make anyway; after the step, the new
  // contacts.
  ContactSlots started_;
  std::size_t taken_ = 0;  // the manifolds of started_ before this one are counted in their pairs
  ContactSlots byIndex_;   // scratch of the dispatcher's order
  std::vector<NewPoint> freshPoints_;
  std::vector<Delivery*> deliveries_;  // in progress, the innermost last
  std::uint64_t step_ = 0;
};

}  // namespace engine
