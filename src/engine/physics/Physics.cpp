/*
 * Static entry points to the current PhysicsWorld: queries, gravity and installation. Each call
 * looks the world up afresh and falls back to a neutral result when there is none. Collider
 * changes are applied lazily, so a query has to flush them before it reads bodies: bodies() does
 * so itself, while Raycast, which goes straight to Bullet, calls Flush first. InstallPhysics
 * creates the world and hooks its step and its removal into the engine.
 */
#include "engine/physics/Physics.hpp"

#include <cmath>

#include "engine/core/ComponentRegistry.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace engine {
namespace {

// Keeps the child index of a compound body's hit, which says which collider was met.
struct FirstHit : btCollisionWorld::ClosestRayResultCallback {
  using ClosestRayResultCallback::ClosestRayResultCallback;
  int child = -1;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                           bool normalInWorldSpace) override {
    // Bullet reports a hit only when it is nearer than the last, so the final value belongs to the
    // closest one. A lone shape carries no shape info; the -1 makes ColliderAt pick the body's
    // first collider.
    child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
  }
};

}  // namespace

Vector3 Physics::gravity() {
  auto* world = PhysicsWorld::TryCurrent();
  return world ? world->gravity() : Vector3{0, -9.81f, 0};
}

// Without a world the value is dropped, not kept for a later one.
void Physics::SetGravity(const Vector3& gravity) {
  if (auto* world = PhysicsWorld::TryCurrent()) world->SetGravity(gravity);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius) {
  std::vector<Collider*> found;
  auto* world = PhysicsWorld::TryCurrent();
  if (!world) return found;
  const float r2 = radius * radius;
  for (const auto& entry : world->bodies()) {
    if (!entry->object) continue;
    for (const auto& ref : entry->colliders) {
      Collider* c = ref.get();
      // Squared distances avoid a root, and touching counts: with radius 2, a nearest point 2 away
      // gives 4 <= 4. A centre inside the collider gives 0.
      if (c && c->inPhysics() && (c->ClosestPoint(center) - center).sqrMagnitude() <= r2)
        found.push_back(c);
    }
  }
  return found;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance) {
  auto* world = PhysicsWorld::TryCurrent();
  if (!world || direction.sqrMagnitude() == 0) return false;
  world->Flush();
  const Vector3 unit = direction.normalized();
  // Bullet needs a finite end point, so an unlimited ray stops at 1e6 metres.
  const float reach = std::isfinite(maxDistance) ? maxDistance : 1e6f;
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + unit * reach);
  FirstHit result(from, to);
  world->dynamics().rayTest(from, to, result);
  if (!result.hasHit()) return false;
  const auto* entry = static_cast<const PhysicsBody*>(result.m_collisionObject->getUserPointer());
  if (!entry) return false;
  hit.point = FromBt(result.m_hitPointWorld);
  hit.normal = FromBt(result.m_hitNormalWorld.normalized());
  // The fraction runs along from-to: 0.25 with a reach of 40 is 10 metres.
  hit.distance = static_cast<float>(result.m_closestHitFraction) * reach;
  hit.collider = entry->ColliderAt(result.child);
  hit.gameObject = entry->object;
  return true;
}

int Physics::bodyCount() {
  auto* world = PhysicsWorld::TryCurrent();
  return world ? static_cast<int>(world->bodies().size()) : 0;
}

void RegisterPhysicsTypes() {
  ComponentRegistry::Register<Rigidbody>("Rigidbody");
  ComponentRegistry::Register<BoxCollider>("BoxCollider");
  ComponentRegistry::Register<SphereCollider>("SphereCollider");
  ComponentRegistry::Register<CapsuleCollider>("CapsuleCollider");
  ComponentRegistry::Register<PlaneCollider>("PlaneCollider");
}

void InstallPhysics(Engine& engine) {
  // Once per engine: a second install would add a second step to every fixed step.
  static const Engine* installedFor = nullptr;
  if (installedFor == &engine) return;
  installedFor = &engine;
  RegisterPhysicsTypes();
  PhysicsWorld::SetCurrent(std::make_unique<PhysicsWorld>());
  engine.hooks().physics.push_back([](float dt) {
    if (auto* world = PhysicsWorld::TryCurrent()) world->Step(dt);
  });
  // Components still alive at shutdown find no world and leave nothing behind in it.
  engine.hooks().shutdown.push_back([] {
    PhysicsWorld::SetCurrent(nullptr);
    // Lets a later engine at the same address install again.
    installedFor = nullptr;
  });
}

}  // namespace engine
