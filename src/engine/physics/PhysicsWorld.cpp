#include "engine/physics/PhysicsWorld.hpp"

#include <algorithm>

#include "engine/core/ComponentPool.hpp"
#include "engine/core/Prefetch.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/platform/Log.hpp"

namespace engine {
namespace {

std::unique_ptr<PhysicsWorld> current;

// Friction as the common default surface; no bounce.
constexpr float kFriction = 0.6f;
// Bodies slower than this (m/s and rad/s) for two seconds go to sleep.
constexpr float kSleepLinear = 0.05f;
constexpr float kSleepAngular = 0.05f;

btTransform TransformOf(SceneObject& object) {
  return btTransform(ToBt(object.transform().rotation()), ToBt(object.transform().position()));
}

bool SameBits(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool SameBits(const Quaternion& a, const Quaternion& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// Asks for what CapturePreStep reads of a rigid body: its velocities and its place. (Always
// inlined: gcc 12 drops the calls of a function whose only effect is a hint.)
[[gnu::always_inline]] inline void PrefetchPreStep(const btCollisionObject& object) {
  const auto& body = static_cast<const btRigidBody&>(object);
  __builtin_prefetch(&body.getLinearVelocity());
  __builtin_prefetch(&body.getAngularVelocity());
  __builtin_prefetch(&body.getWorldTransform().getOrigin());
}

btVector3 PointVelocity(const PhysicsBody& b, const btVector3& point) {
  return ToBt(b.preLinear) + ToBt(b.preAngular).cross(point - ToBt(b.preCentre));
}

// Manifolds in the dispatcher's order, the order a walk over all of them would meet them in.
// Bodies that land together mostly start their manifolds in that order already; many out of
// order at once are placed by index into `slots` instead of sorted.
template <class Item>
void SortByIndex(std::vector<Item>& items, int total, std::vector<Item>& slots) {
  const auto byIndex = [](const Item& x, const Item& y) {
    return x.started.index < y.started.index;
  };
  if (std::is_sorted(items.begin(), items.end(), byIndex)) return;
  if (items.size() * 8 < static_cast<std::size_t>(total)) {
    std::sort(items.begin(), items.end(), byIndex);
    return;
  }
  slots.assign(static_cast<std::size_t>(total), Item{});
  for (const Item& item : items) slots[static_cast<std::size_t>(item.started.index)] = item;
  items.clear();
  for (const Item& item : slots) {
    if (item.started.manifold != nullptr) items.push_back(item);
  }
}

}  // namespace

void* PhysicsBody::operator new(std::size_t bytes) { return component_pool::Allocate(bytes); }

void PhysicsBody::operator delete(void* block, std::size_t bytes) noexcept {
  component_pool::Free(block, bytes);
}

const Ref<Collider>& BodyParts::ColliderAt(int index) const {
  static const Ref<Collider> none;
  if (colliders.empty()) return none;
  if (!compound || index < 0 || index >= static_cast<int>(colliders.size()))
    return colliders.front();
  return colliders[static_cast<std::size_t>(index)];
}

// Bullet's own walk over its awake bodies at the end of a step, which it makes anyway: the
// transforms of the bodies it moved follow them there, and resting bodies are never visited.
// Between the narrow phase and the solver, the contacts that started are taken.
class PhysicsWorld::Dynamics : public btDiscreteDynamicsWorld {
 public:
  Dynamics(PhysicsWorld& owner, btCollisionDispatcher* dispatcher, btDbvtBroadphase* broadphase,
           btSequentialImpulseConstraintSolver* solver,
           btDefaultCollisionConfiguration* configuration)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), owner_(owner) {}

  void solveConstraints(btContactSolverInfo& info) override {
    // Nothing has moved yet: the started contacts' bodies still have their velocities from
    // before the step, and the solver reads the lines of them that the walk brings in.
    owner_.TakeStarts();
    btDiscreteDynamicsWorld::solveConstraints(info);
  }

  void synchronizeMotionStates() override {
    const auto count = static_cast<std::size_t>(m_nonStaticRigidBodies.size());
    for (std::size_t i = 0; i < count; ++i) {
      // In two stages, as in SyncBeforeStep: an awake body's record, then its object's transform.
      if (i + 2 * kPrefetchDistance < count) {
        const btRigidBody* ahead = BodyAt(i + 2 * kPrefetchDistance);
        if (ahead->isActive()) __builtin_prefetch(ahead->getUserPointer());
      }
      if (i + kPrefetchDistance < count) {
        const btRigidBody* ahead = BodyAt(i + kPrefetchDistance);
        const auto* entry = static_cast<const PhysicsBody*>(ahead->getUserPointer());
        if (entry != nullptr && ahead->isActive()) PrefetchLines(entry->key->transform());
      }
      btRigidBody* body = BodyAt(i);
      if (!body->isActive()) continue;
      auto* entry = static_cast<PhysicsBody*>(body->getUserPointer());
      if (entry != nullptr && entry->dynamic()) WriteBack(*entry);
    }
  }

 private:
  btRigidBody* BodyAt(std::size_t i) const { return m_nonStaticRigidBodies[static_cast<int>(i)]; }

  PhysicsWorld& owner_;
};

PhysicsWorld::PhysicsWorld()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      dynamics_(std::make_unique<Dynamics>(*this, dispatcher_.get(), broadphase_.get(),
                                           solver_.get(), configuration_.get())) {
  dynamics_->setGravity(ToBt(gravity_));
  // Process-wide in Bullet; they ignore bodies that are not ours.
  gContactStartedCallback = &PhysicsWorld::ContactStarted;
  gContactEndedCallback = &PhysicsWorld::ContactEnded;
}

PhysicsWorld::~PhysicsWorld() {
  PinDeliveries();
  for (auto& entry : bodies_) RemoveFromWorld(*entry);
  bodies_.clear();
}

btDiscreteDynamicsWorld& PhysicsWorld::dynamics() { return *dynamics_; }

PhysicsWorld* PhysicsWorld::TryCurrent() { return current.get(); }
void PhysicsWorld::SetCurrent(std::unique_ptr<PhysicsWorld> world) { current = std::move(world); }

void PhysicsWorld::SetGravity(const Vector3& gravity) {
  gravity_ = gravity;
  dynamics_->setGravity(ToBt(gravity));
  for (auto& entry : bodies_) {
    if (entry->body && entry->rigidbody && entry->rigidbody->useGravity()) {
      entry->body->setGravity(ToBt(gravity));
      entry->body->activate(true);
    }
  }
}

void PhysicsWorld::Changed(SceneObject& object) {
  auto it = byObject_.find(&object);
  if (it != byObject_.end() && !it->second->object) {
    // A dead object's entry whose address was reused: drop it before it is mistaken for this one.
    PhysicsBody* stale = it->second;
    stale->key = nullptr;
    byObject_.erase(it);
    it = byObject_.end();
  }
  if (it == byObject_.end()) {
    auto entry = std::make_unique<PhysicsBody>();
    entry->id = nextId_++;
    entry->world = this;
    entry->key = &object;
    entry->object = Ref<SceneObject>(&object);
    byObject_[&object] = entry.get();
    bodies_.push_back(std::move(entry));
  } else {
    it->second->dirty = true;
  }
  pending_ = true;
}

void PhysicsWorld::DampingChanged(const Rigidbody& rb) {
  // A body still to be built reads the values when it is built.
  const auto it = byObject_.find(&rb.sceneObject());
  if (it == byObject_.end() || it->second->rigidbody.get() != &rb) return;
  it->second->drag = rb.drag();
  it->second->angularDrag = rb.angularDrag();
}

PhysicsBody* PhysicsWorld::BodyOf(const SceneObject& object) {
  Flush();
  auto it = byObject_.find(&object);
  return it == byObject_.end() ? nullptr : it->second;
}

const std::vector<std::unique_ptr<PhysicsBody>>& PhysicsWorld::bodies() {
  Flush();
  return bodies_;
}

void PhysicsWorld::Flush() {
  if (!pending_) return;
  pending_ = false;
  PinDeliveries();
  for (auto& entry : bodies_) {
    if (!entry->dirty && entry->object) continue;
    entry->dirty = false;
    bool keep = false;
    if (SceneObject* object = entry->object.get()) {
      entry->colliders.clear();
      for (Collider* c : object->GetComponents<Collider>()) {
        if (c->inPhysics()) entry->colliders.emplace_back(c);
      }
      entry->rigidbody.Reset();
      for (Rigidbody* rb : object->GetComponents<Rigidbody>()) {
        if (rb->inPhysics()) {
          entry->rigidbody = Ref<Rigidbody>(rb);
          break;
        }
      }
      keep = entry->rigidbody || !entry->colliders.empty();
    }
    if (keep) {
      Rebuild(*entry);
    } else {
      RemoveFromWorld(*entry);
      if (entry->key) byObject_.erase(entry->key);
      entry->key = nullptr;
    }
  }
  std::erase_if(bodies_, [](const auto& entry) { return entry->key == nullptr; });
  shapes_.Prune();
}

void PhysicsWorld::RemoveFromWorld(PhysicsBody& entry) {
  if (entry.body) {
    // Keep the motion of a body that is only being rebuilt or set aside.
    if (Rigidbody* rb = entry.rigidbody.get(); rb && entry.dynamic()) {
      rb->velocity_ = FromBt(entry.body->getLinearVelocity());
      rb->angularVelocity_ = FromBt(entry.body->getAngularVelocity());
    }
    dynamics_->removeRigidBody(entry.body.get());
    entry.body.reset();
  }
  entry.shapes.clear();
}

void PhysicsWorld::Rebuild(PhysicsBody& entry) {
  RemoveFromWorld(entry);
  SceneObject& object = *entry.object;
  Rigidbody* rb = entry.rigidbody.get();
  const bool dynamic = rb && !rb->isKinematic();
  entry.isDynamic = dynamic;
  entry.isKinematic = rb && rb->isKinematic();
  entry.moving = dynamic || entry.isKinematic;

  if (rb) {
    std::erase_if(entry.colliders, [&](const Ref<Collider>& c) {
      if (!dynamic_cast<PlaneCollider*>(c.get())) return false;
      Log::Warning("PlaneCollider on " + object.name() +
                   " is left out: planes are static ground only");
      return true;
    });
  }

  btCollisionShape* shape = nullptr;
  bool solid = true;
  entry.compound = false;
  if (entry.colliders.empty()) {
    // A body without colliders still falls and turns (as a ball would) but touches nothing.
    entry.shapes.push_back(shapes_.Share(std::make_unique<btSphereShape>(0.5f)));
    shape = entry.shapes.back().get();
    solid = false;
  } else if (entry.colliders.size() == 1 &&
             SameBits(entry.colliders[0]->ScaledCenter(), Vector3::zero())) {
    entry.shapes.push_back(shapes_.Share(entry.colliders[0]->MakeShape()));
    shape = entry.shapes.back().get();
  } else {
    auto compound =
        std::make_unique<btCompoundShape>(false, static_cast<int>(entry.colliders.size()));
    for (const auto& c : entry.colliders) {
      entry.shapes.push_back(shapes_.Share(c->MakeShape()));
      btTransform local;
      local.setIdentity();
      local.setOrigin(ToBt(c->ScaledCenter()));
      compound->addChildShape(local, entry.shapes.back().get());
    }
    entry.shapes.push_back(std::move(compound));
    shape = entry.shapes.back().get();
    entry.compound = true;
  }

  const btScalar mass = dynamic ? rb->mass() : 0;
  btVector3 inertia(0, 0, 0);
  if (dynamic) shape->calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
  info.m_startWorldTransform = TransformOf(object);
  info.m_friction = kFriction;
  info.m_restitution = 0;
  info.m_linearSleepingThreshold = kSleepLinear;
  info.m_angularSleepingThreshold = kSleepAngular;
  entry.body = std::make_unique<btRigidBody>(info);
  btRigidBody& body = *entry.body;
  body.setUserPointer(&entry);
  if (rb && rb->isKinematic()) {
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setActivationState(DISABLE_DEACTIVATION);
  }
  if (rb && !rb->useGravity()) body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  if (solid) {
    dynamics_->addRigidBody(&body);
  } else {
    dynamics_->addRigidBody(&body, 0, 0);
  }
  if (rb && !rb->useGravity()) body.setGravity(btVector3(0, 0, 0));
  if (dynamic) {
    body.setLinearVelocity(ToBt(rb->velocity_));
    body.setAngularVelocity(ToBt(rb->angularVelocity_));
  }
  if (rb) {
    rb->velocity_ = Vector3::zero();
    rb->angularVelocity_ = Vector3::zero();
  }
  entry.drag = rb ? rb->drag() : 0;
  entry.angularDrag = rb ? rb->angularDrag() : 0;
  entry.syncedPosition = object.transform().position();
  entry.syncedRotation = object.transform().rotation();
  entry.syncedChanges = object.transform().changes();
  entry.syncedRoot = object.transform().parent() == nullptr;
}

bool PhysicsWorld::Unmoved(const PhysicsBody& entry, const Transform& t) {
  // The count covers the parent link too: the same count means the object is still a root.
  if (entry.syncedRoot && t.changes() == entry.syncedChanges) return true;
  return SameBits(t.position(), entry.syncedPosition) &&
         SameBits(t.rotation(), entry.syncedRotation);
}

void PhysicsWorld::RecordSynced(PhysicsBody& entry, const Transform& t) {
  if (entry.syncedRoot && t.changes() == entry.syncedChanges) return;
  entry.syncedPosition = t.position();
  entry.syncedRotation = t.rotation();
  entry.syncedChanges = t.changes();
  entry.syncedRoot = t.parent() == nullptr;
}

void PhysicsWorld::SyncBeforeStep(float dt) {
  // After Flush every entry's object and components are alive: a change of any of them marks
  // the entry, and Flush rebuilds or drops it. So raw pointers are safe until the step ends.
  const std::size_t count = bodies_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // In two stages: a body's record, and once that is at hand, its object's transform.
    if (i + 2 * kPrefetchDistance < count)
      __builtin_prefetch(bodies_[i + 2 * kPrefetchDistance].get());
    if (i + kPrefetchDistance < count)
      PrefetchLines(bodies_[i + kPrefetchDistance]->key->transform());
    const std::unique_ptr<PhysicsBody>& entry = bodies_[i];
    if (!entry->body) continue;
    btRigidBody& body = *entry->body;
    Transform& t = entry->key->transform();
    if (entry->moveQueued) {
      if (entry->movePosition) t.SetPosition(*entry->movePosition);
      if (entry->moveRotation) t.SetRotation(*entry->moveRotation);
      entry->movePosition.reset();
      entry->moveRotation.reset();
      entry->moveQueued = false;
    }
    if (entry->kinematic()) {
      // Bullet derives the kinematic body's velocity from this move.
      body.setWorldTransform(btTransform(ToBt(t.rotation()), ToBt(t.position())));
      RecordSynced(*entry, t);
      // Taken now: Bullet replaces the velocity at the start of the step.
      CapturePreStep(*entry, body);
    } else if (!Unmoved(*entry, t)) {
      const btTransform placed(ToBt(t.rotation()), ToBt(t.position()));
      body.setWorldTransform(placed);
      body.setInterpolationWorldTransform(placed);
      body.activate(true);
      dynamics_->updateSingleAabb(&body);
      RecordSynced(*entry, t);
    }
    // A sleeping body stands still (Bullet zeroes its velocity), so drag has nothing to slow;
    // without drag, Bullet's body is not read at all.
    if (entry->dynamic() && (entry->drag > 0 || entry->angularDrag > 0) && body.isActive()) {
      if (entry->drag > 0)
        body.setLinearVelocity(body.getLinearVelocity() * (1 / (1 + entry->drag * dt)));
      if (entry->angularDrag > 0) {
        body.setAngularVelocity(body.getAngularVelocity() * (1 / (1 + entry->angularDrag * dt)));
      }
    }
  }
}

void PhysicsWorld::WriteBack(PhysicsBody& entry) {
  Transform& t = entry.key->transform();
  const btTransform& w = entry.body->getWorldTransform();
  t.SetPosition(FromBt(w.getOrigin()));
  t.SetRotation(FromBt(w.getRotation()));
  RecordSynced(entry, t);
}

void PhysicsWorld::Step(float dt) {
  Flush();
  ++step_;
  // Bullet keeps a manifold for each pair whose bounds overlap, touching or not: room for that
  // many spares a step on which they all come to touch from growing the tables piecemeal.
  const auto manifolds = static_cast<std::size_t>(dispatcher_->getNumManifolds());
  touches_.Reserve(manifolds);
  changed_.reserve(manifolds);
  started_.reserve(manifolds);
  SyncBeforeStep(dt);
  // One internal step of exactly dt: the fixed step is the simulation's step. The awake bodies'
  // transforms are written back within it (Dynamics).
  dynamics_->stepSimulation(dt, 0, dt);
  DeliverNewContacts();
}

void PhysicsWorld::CapturePreStep(PhysicsBody& entry, const btRigidBody& body) const {
  if (entry.preStep == step_) return;
  entry.preStep = step_;
  entry.preLinear = entry.moving ? FromBt(body.getLinearVelocity()) : Vector3::zero();
  entry.preAngular = entry.moving ? FromBt(body.getAngularVelocity()) : Vector3::zero();
  entry.preCentre = FromBt(body.getWorldTransform().getOrigin());
}

std::optional<PhysicsWorld::PairKey> PhysicsWorld::PairOf(const btPersistentManifold& manifold) {
  const auto* a = static_cast<const PhysicsBody*>(manifold.getBody0()->getUserPointer());
  const auto* b = static_cast<const PhysicsBody*>(manifold.getBody1()->getUserPointer());
  if (a == nullptr || b == nullptr || a->world != b->world) return std::nullopt;
  return PairKey(std::minmax(a->id, b->id));
}

void PhysicsWorld::Queue(std::size_t index) {
  Touch& touch = touches_.At(index).second;
  if (touch.queued) return;
  touch.queued = true;
  changed_.push_back(static_cast<std::uint32_t>(index));
}

void PhysicsWorld::ContactStarted(btPersistentManifold* const& manifold) {
  if (!PairOf(*manifold)) return;
  auto* a = static_cast<PhysicsBody*>(manifold->getBody0()->getUserPointer());
  auto* b = static_cast<PhysicsBody*>(manifold->getBody1()->getUserPointer());
  PhysicsWorld& world = *a->world;
  // The manifold is at hand here; after the step, reading its place again would cost a miss.
  // The rest waits for the walk before the solver (TakeStarts): here each pair's lookup and
  // each body's velocities would wait for lines that nothing asked for in time, in the midst
  // of Bullet's own work.
  world.started_.emplace_back(StartedManifold{manifold, a, b, 0, -1, manifold->m_index1a});
}

void PhysicsWorld::TakeStarts() {
  const std::size_t count = started_.size();
  const auto keyOf = [](const StartedManifold& s) {
    return PairKey(std::minmax(s.a->id, s.b->id));
  };
  // Little work per manifold: the slots are asked for further ahead than in the other walks.
  constexpr std::size_t ahead = 4 * kPrefetchDistance;
  for (std::size_t i = taken_; i < count; ++i) {
    // In two stages: the bodies' contact lines and the manifold's bodies, then the slot their
    // pair's lookup begins at and the bodies' velocities and places.
    if (i + 2 * ahead < count) {
      const StartedManifold& next = started_[i + 2 * ahead].started;
      PrefetchLines(static_cast<const BodyContact&>(*next.a));
      PrefetchLines(static_cast<const BodyContact&>(*next.b));
      __builtin_prefetch(&next.manifold->m_index1a);  // beside the manifold's bodies
    }
    if (i + ahead < count) {
      const StartedManifold& next = started_[i + ahead].started;
      touches_.Prefetch(keyOf(next));
      PrefetchPreStep(*next.manifold->getBody0());
      PrefetchPreStep(*next.manifold->getBody1());
    }
    StartedManifold& s = started_[i].started;
    // Taken before the solver: nothing has moved yet in this step. The manifold's bodies are
    // ours, so rigid bodies.
    CapturePreStep(*s.a, *static_cast<const btRigidBody*>(s.manifold->getBody0()));
    CapturePreStep(*s.b, *static_cast<const btRigidBody*>(s.manifold->getBody1()));
    const std::size_t pair = touches_.TryEmplace(keyOf(s)).first;
    Queue(pair);
    Touch& touch = touches_.At(pair).second;
    ++touch.manifolds;
    if (touch.touched) {
      // A pair that touched when the last step ended has no new contact.
      s.manifold = nullptr;
      continue;
    }
    s.pair = pair;
    s.previous = touch.started;
    touch.started = static_cast<int>(i);
  }
  taken_ = count;
}

void PhysicsWorld::ContactEnded(btPersistentManifold* const& manifold) {
  const std::optional<PairKey> key = PairOf(*manifold);
  if (!key) return;
  PhysicsWorld& world = *static_cast<PhysicsBody*>(manifold->getBody0()->getUserPointer())->world;
  // The manifolds that started before it come first, in Bullet's order.
  world.TakeStarts();
  const std::size_t pair = world.touches_.IndexOf(*key);
  if (pair == Touches::npos) return;
  world.Queue(pair);
  Touch& touch = world.touches_.At(pair).second;
  if (touch.manifolds > 0) --touch.manifolds;
  for (int s = touch.started; s >= 0;
       s = world.started_[static_cast<std::size_t>(s)].started.previous) {
    StartedManifold& started = world.started_[static_cast<std::size_t>(s)].started;
    if (started.manifold == manifold) {
      started.manifold = nullptr;
      break;
    }
  }
}

void PhysicsWorld::CollectNewManifolds() {
  TakeStarts();
  taken_ = 0;
  // Every manifold of a pair that did not touch when the last step ended started since then.
  std::erase_if(started_, [](const ContactSlot& slot) { return slot.started.manifold == nullptr; });
  // A manifold released later in the step moves the last one into its place.
  const int count = dispatcher_->getNumManifolds();
  btPersistentManifold* const* placed = dispatcher_->getInternalManifoldPointer();
  for (ContactSlot& slot : started_) {
    StartedManifold& s = slot.started;
    if (s.index >= count || placed[s.index] != s.manifold) s.index = s.manifold->m_index1a;
  }
  SortByIndex(started_, count, byIndex_);
}

void PhysicsWorld::AddNewContact(btPersistentManifold& m, PhysicsBody& a, PhysicsBody& b,
                                 Touch& touch, std::size_t& contacts) {
  if (touch.fresh < 0) {
    touch.fresh = static_cast<int>(contacts++);
    NewContact& c = started_[static_cast<std::size_t>(touch.fresh)].contact = NewContact{};
    c.partsA = &a;
    c.partsB = &b;
    // The deepest point gives the velocity of the impact.
    int deepest = 0;
    for (int p = 1; p < m.getNumContacts(); ++p) {
      if (m.getContactPoint(p).getDistance() < m.getContactPoint(deepest).getDistance())
        deepest = p;
    }
    const btManifoldPoint& d = m.getContactPoint(deepest);
    const btVector3 point = (d.getPositionWorldOnA() + d.getPositionWorldOnB()) * 0.5f;
    c.relativeVelocity = FromBt(PointVelocity(b, point) - PointVelocity(a, point));
    // The manifold's points follow in order.
    c.deepestPoint = static_cast<int>(freshPoints_.size()) + deepest;
  }
  NewContact& c = started_[static_cast<std::size_t>(touch.fresh)].contact;
  for (int p = 0; p < m.getNumContacts(); ++p) {
    const btManifoldPoint& pt = m.getContactPoint(p);
    const int index = static_cast<int>(freshPoints_.size());
    NewPoint& added = freshPoints_.emplace_back();
    added.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
    added.normal = FromBt(pt.m_normalWorldOnB);
    added.separation = static_cast<float>(pt.getDistance());
    added.childA = pt.m_index0;
    added.childB = pt.m_index1;
    if (c.lastPoint < 0) {
      c.firstPoint = index;
    } else {
      freshPoints_[static_cast<std::size_t>(c.lastPoint)].next = index;
    }
    c.lastPoint = index;
  }
}

void PhysicsWorld::DeliverNewContacts() {
  CollectNewManifolds();
  // At least a point each; a pass to count them would fetch every manifold once more.
  freshPoints_.reserve(started_.size());
  // After Flush every body's object is alive, and nothing but Bullet ran since. The contacts
  // take the places of the manifolds already read.
  std::size_t contacts = 0;
  for (std::size_t i = 0; i < started_.size(); ++i) {
    if (i + kPrefetchDistance < started_.size()) {
      // What AddNewContact reads: the manifold's first point, its point count (which follows
      // the points, next to its place in the dispatcher) and the bodies' contact lines.
      const StartedManifold& ahead = started_[i + kPrefetchDistance].started;
      PrefetchLines(ahead.manifold->getContactPoint(0));
      __builtin_prefetch(&ahead.manifold->m_index1a);
      PrefetchLines(static_cast<const BodyContact&>(*ahead.a));
      PrefetchLines(static_cast<const BodyContact&>(*ahead.b));
    }
    const StartedManifold m = started_[i].started;  // a copy: its place may take a contact
    AddNewContact(*m.manifold, *m.a, *m.b, touches_.At(m.pair).second, contacts);
  }
  started_.resize(contacts);

  // What the pairs that changed hold for the next step; pairs that came apart are forgotten
  // after the walk, which erasing would reorder.
  for (const std::uint32_t index : changed_) {
    auto& [key, touch] = touches_.At(index);
    touch.queued = false;
    touch.fresh = -1;
    touch.started = -1;
    touch.touched = touch.manifolds > 0;
    if (!touch.touched) parted_.push_back(key);
  }
  changed_.clear();
  for (const PairKey& key : parted_) touches_.Erase(key);
  parted_.clear();

  if (started_.empty()) return;
  // Callbacks may add, move or destroy bodies, or even step again: they run after the walk over
  // Bullet's contacts, on the step's own records.
  ContactSlots fresh = std::move(started_);
  std::vector<NewPoint> points = std::move(freshPoints_);
  SendNewContacts(fresh, points);
  fresh.clear();
  points.clear();
  started_ = std::move(fresh);
  freshPoints_ = std::move(points);
}

void PhysicsWorld::SendNewContacts(ContactSlots& fresh, const std::vector<NewPoint>& points) {
  World* world = World::TryCurrent();
  if (!world) return;
  Delivery delivery;
  delivery.contacts = &fresh;
  deliveries_.push_back(&delivery);
  // One Collision refilled for every side: its point list keeps its capacity.
  Collision collision;
  for (; delivery.current < fresh.size(); ++delivery.current) {
    PrefetchContact(fresh, delivery.current);
    // Each side reads the contact anew: the other side's callbacks may have pinned its parts.
    SendSide(*world, fresh[delivery.current].contact, points, true, collision);
    SendSide(*world, fresh[delivery.current].contact, points, false, collision);
  }
  deliveries_.pop_back();
}

void PhysicsWorld::PrefetchContact(const ContactSlots& fresh, std::size_t current) {
  // In stages a few contacts apart, each reading what the one before asked for: the bodies'
  // parts; then through them their colliders and, in the world's stages, what sending reads of
  // their objects (reading a handle checks its target's life, which brings that in too).
  constexpr std::size_t kApart = kPrefetchDistance / 2;
  constexpr int kStages = World::kCollisionPrefetchStages;
  const std::size_t first = current + (kStages + 1) * kApart;
  if (first < fresh.size()) {
    PrefetchLines(*fresh[first].contact.partsA);
    PrefetchLines(*fresh[first].contact.partsB);
  }
  // Written out for each side rather than looped over both: each side's reads come from code of
  // its own, so the addresses one of them reads do not alternate between the sides' objects (the
  // landing bodies' and the ground's, say), and the processor's own prefetching follows them.
  const auto receiver = [](const BodyParts& parts, int stage) {
    if (stage == 0 && !parts.colliders.empty()) __builtin_prefetch(parts.colliders.data());
    if (const SceneObject* object = parts.object.get())
      World::PrefetchCollisionReceivers(*object, stage);
  };
  for (int stage = 0; stage < kStages; ++stage) {
    const std::size_t at = current + static_cast<std::size_t>(kStages - stage) * kApart;
    if (at >= fresh.size()) continue;
    receiver(*fresh[at].contact.partsA, stage);
    receiver(*fresh[at].contact.partsB, stage);
  }
}

void PhysicsWorld::SendSide(World& world, const NewContact& contact,
                            const std::vector<NewPoint>& points, bool toA, Collision& collision) {
  const BodyParts& self = toA ? *contact.partsA : *contact.partsB;
  const BodyParts& other = toA ? *contact.partsB : *contact.partsA;
  SceneObject* receiver = self.object.get();
  if (receiver == nullptr || !World::ReceivesCollisions(*receiver)) return;
  const NewPoint& deepest = points[static_cast<std::size_t>(contact.deepestPoint)];
  collision.gameObject = other.object;
  collision.rigidbody = other.rigidbody;
  collision.collider = other.ColliderAt(toA ? deepest.childB : deepest.childA);
  collision.relativeVelocity = toA ? contact.relativeVelocity : -contact.relativeVelocity;
  collision.contacts.clear();
  for (int p = contact.firstPoint; p >= 0; p = points[static_cast<std::size_t>(p)].next) {
    const NewPoint& pt = points[static_cast<std::size_t>(p)];
    collision.contacts.push_back({pt.point, toA ? pt.normal : -pt.normal, pt.separation,
                                  self.ColliderAt(toA ? pt.childA : pt.childB),
                                  other.ColliderAt(toA ? pt.childB : pt.childA)});
  }
  world.SendCollisionEnter(*receiver, collision);
}

void PhysicsWorld::PinDeliveries() {
  for (Delivery* delivery : deliveries_) {
    if (delivery->pinned) continue;
    delivery->pinned = true;
    // One copy per body, however many of the contacts still to be sent name it.
    std::unordered_map<const BodyParts*, const BodyParts*> copies;
    for (std::size_t i = delivery->current; i < delivery->contacts->size(); ++i) {
      NewContact& c = (*delivery->contacts)[i].contact;
      for (const BodyParts** parts : {&c.partsA, &c.partsB}) {
        auto [it, added] = copies.try_emplace(*parts, nullptr);
        if (added) {
          delivery->copies.push_back(std::make_unique<BodyParts>(**parts));
          it->second = delivery->copies.back().get();
        }
        *parts = it->second;
      }
    }
  }
}

}  // namespace engine
