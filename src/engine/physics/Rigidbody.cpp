/*
 * Keeps a body's settings and passes its motion calls to Bullet. BodyOf finds the live btRigidBody
 * through the current PhysicsWorld; with one, reads and pushes go straight to Bullet, and without
 * one, velocities go to and from the stored members and poses come from the transform. Mass is
 * written into the live body here, while drag, gravity and kinematic changes are reported to the
 * world. Explosions end in AddForce, so they follow its rules for kinematic and absent bodies.
 */
#include "engine/physics/Rigidbody.hpp"

#include <algorithm>
#include <limits>

#include "engine/core/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace engine {
namespace {

constexpr float kMinMass = 1e-6f;

// Null when the component is disabled, no world is current, or the world has no body for the
// object, so callers must test it on each call.
btRigidBody* BodyOf(const Rigidbody& rb) {
  if (!rb.inPhysics()) return nullptr;
  auto* world = PhysicsWorld::TryCurrent();
  PhysicsBody* entry = world ? world->BodyOf(rb.sceneObject()) : nullptr;
  return entry ? entry->body.get() : nullptr;
}

}  // namespace

void Rigidbody::Changed() {
  if (!inPhysics_) return;
  if (auto* world = PhysicsWorld::TryCurrent()) world->Changed(sceneObject());
}

void Rigidbody::OnEnable() {
  inPhysics_ = true;
  Changed();
}

void Rigidbody::OnDisable() {
  inPhysics_ = false;
  // Calls the world directly, because Changed() returns early once inPhysics_ is false and the
  // world would never hear of the removal.
  if (auto* world = PhysicsWorld::TryCurrent()) world->Changed(sceneObject());
}

void Rigidbody::BindFields(FieldBinder& binder) {
  binder.Field("mass", mass_);
  binder.Field("drag", drag_);
  binder.Field("angularDrag", angularDrag_);
  binder.Field("useGravity", useGravity_);
  binder.Field("isKinematic", isKinematic_);
}

void Rigidbody::SetMass(float mass) {
  // The floor keeps zero out: Bullet takes mass 0 as a static body, and AddForce divides by mass_.
  mass_ = std::max(mass, kMinMass);
  if (btRigidBody* body = BodyOf(*this); body && !isKinematic_) {
    btVector3 inertia(0, 0, 0);
    body->getCollisionShape()->calculateLocalInertia(mass_, inertia);
    body->setMassProps(mass_, inertia);
    // setMassProps stores only the local inertia; this refreshes the world-space inverse that
    // torques use.
    body->updateInertiaTensor();
  }
}

void Rigidbody::SetDrag(float drag) {
  drag_ = drag < 0 ? 0 : drag;
  DampingChanged();
}

void Rigidbody::SetAngularDrag(float drag) {
  angularDrag_ = drag < 0 ? 0 : drag;
  DampingChanged();
}

void Rigidbody::DampingChanged() {
  if (!inPhysics_) return;
  if (auto* world = PhysicsWorld::TryCurrent()) world->DampingChanged(*this);
}

void Rigidbody::SetUseGravity(bool use) {
  // An unchanged value stops here, so the world is told only of real changes.
  if (use == useGravity_) return;
  useGravity_ = use;
  Changed();
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (kinematic == isKinematic_) return;
  isKinematic_ = kinematic;
  Changed();
}

Vector3 Rigidbody::velocity() const {
  const btRigidBody* body = BodyOf(*this);
  return body ? FromBt(body->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
  if (btRigidBody* body = BodyOf(*this)) {
    // With a live kinematic body the call is dropped, since its moves set its speed.
    if (isKinematic_) return;
    body->setLinearVelocity(ToBt(velocity));
    // Setting a velocity does not wake a sleeping body in Bullet, so it would stay put without
    // this.
    body->activate(true);
  } else {
    velocity_ = velocity;
  }
}

Vector3 Rigidbody::angularVelocity() const {
  const btRigidBody* body = BodyOf(*this);
  return body ? FromBt(body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& velocity) {
  if (btRigidBody* body = BodyOf(*this)) {
    if (isKinematic_) return;
    body->setAngularVelocity(ToBt(velocity));
    body->activate(true);
  } else {
    angularVelocity_ = velocity;
  }
}

Vector3 Rigidbody::position() const {
  const btRigidBody* body = BodyOf(*this);
  return body ? FromBt(body->getWorldTransform().getOrigin()) : transform().position();
}

Quaternion Rigidbody::rotation() const {
  const btRigidBody* body = BodyOf(*this);
  return body ? FromBt(body->getWorldTransform().getRotation()) : transform().rotation();
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  if (isKinematic_) return;
  btRigidBody* body = BodyOf(*this);
  if (!body) {
    // Out of the world: only the instant modes can be kept for later.
    if (mode == ForceMode::Impulse) velocity_ += force / mass_;
    if (mode == ForceMode::VelocityChange) velocity_ += force;
    return;
  }
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force:
      body->applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      // Bullet divides by the mass again: 5 asked of a mass of 2 is applied as 10 and gives 5.
      body->applyCentralForce(f * mass_);
      break;
    case ForceMode::Impulse:
      body->applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      body->setLinearVelocity(body->getLinearVelocity() + f);
      break;
  }
  body->activate(true);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  if (isKinematic_) return;
  btRigidBody* body = BodyOf(*this);
  if (!body) {
    // An Impulse is not kept here, because turning it into a speed needs the inertia, which only
    // the live body has.
    if (mode == ForceMode::VelocityChange) angularVelocity_ += torque;
    return;
  }
  const btVector3 t = ToBt(torque);
  // Acceleration and VelocityChange ignore the inertia: scale by it so that Bullet's division
  // by it gives the asked change back.
  const auto withInertia = [&](const btVector3& v) {
    const btVector3 inv = body->getInvInertiaDiagLocal();
    const btMatrix3x3& basis = body->getWorldTransform().getBasis();
    btVector3 local = v * basis;  // to the body's axes
    // With an inverse inertia of 0.5, a local 3 becomes 6, which Bullet turns back into 3. An
    // inverse of 0 means the axis cannot turn, so it gets 0 instead of a division by zero.
    for (int i = 0; i < 3; ++i) local[i] = inv[i] != 0 ? local[i] / inv[i] : 0;
    return basis * local;
  };
  switch (mode) {
    case ForceMode::Force:
      body->applyTorque(t);
      break;
    case ForceMode::Acceleration:
      body->applyTorque(withInertia(t));
      break;
    case ForceMode::Impulse:
      body->applyTorqueImpulse(t);
      break;
    case ForceMode::VelocityChange:
      body->setAngularVelocity(body->getAngularVelocity() + t);
      break;
  }
  body->activate(true);
}

void Rigidbody::AddExplosionForce(float force, const Vector3& position, float radius,
                                  float upwardsModifier, ForceMode mode) {
  if (isKinematic_) return;
  // Infinity lets the first collider's distance win the minimum; with no collider in physics it is
  // replaced below.
  float distance = std::numeric_limits<float>::infinity();
  bool anyCollider = false;
  for (Collider* c : sceneObject().GetComponents<Collider>()) {
    if (!c->inPhysics()) continue;
    anyCollider = true;
    distance = std::min(distance, Vector3::Distance(c->ClosestPoint(position), position));
  }
  const Vector3 centre = this->position();
  if (!anyCollider) distance = Vector3::Distance(centre, position);
  if (radius > 0 && distance > radius) return;
  // Force 100 with radius 10 at distance 4 gives 60. A radius of 0 or less skips both the cutoff
  // and the falloff.
  const float strength = radius > 0 ? force * (1 - distance / radius) : force;
  Vector3 direction = centre - (position - Vector3::up() * upwardsModifier);
  // A zero vector has no direction to normalize, so a blast exactly at the centre pushes up.
  direction = direction.sqrMagnitude() > 0 ? direction.normalized() : Vector3::up();
  AddForce(direction * strength, mode);
}

bool Rigidbody::IsSleeping() const {
  const btRigidBody* body = BodyOf(*this);
  return body && body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
  if (btRigidBody* body = BodyOf(*this)) body->activate(true);
}

void Rigidbody::Sleep() {
  btRigidBody* body = BodyOf(*this);
  if (!body || isKinematic_) return;
  // Speeds are cleared first, so that a later wake does not resume the old motion.
  body->setLinearVelocity(btVector3(0, 0, 0));
  body->setAngularVelocity(btVector3(0, 0, 0));
  body->setActivationState(ISLAND_SLEEPING);
}

// Out of physics the transform moves at once; otherwise the target waits in the world's entry,
// where a later call before the step overwrites it. MoveRotation works alike and raises the same
// moveQueued flag.
void Rigidbody::MovePosition(const Vector3& position) {
  if (!inPhysics_) return transform().SetPosition(position);
  if (auto* world = PhysicsWorld::TryCurrent()) {
    if (PhysicsBody* entry = world->BodyOf(sceneObject())) {
      entry->movePosition = position;
      entry->moveQueued = true;
    }
  }
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
  if (!inPhysics_) return transform().SetRotation(rotation);
  if (auto* world = PhysicsWorld::TryCurrent()) {
    if (PhysicsBody* entry = world->BodyOf(sceneObject())) {
      entry->moveRotation = rotation;
      entry->moveQueued = true;
    }
  }
}

}  // namespace engine
