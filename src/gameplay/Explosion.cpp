/*
 * Turns one sphere query into pushes from a shared centre, with expDistance serving as both the
 * search radius and the force's radius; colliders without an attached body are passed over.
 */
#include "gameplay/Explosion.hpp"

#include "engine/core/FieldBinder.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"

void Explosion::BindFields(engine::FieldBinder& binder) {
  binder.Field("expDistance", expDistance);
  binder.Field("expForce", expForce);
}

void Explosion::BlowUp() {
  const engine::Vector3 p = transform().position();
  for (engine::Collider* collider : engine::Physics::OverlapSphere(p, expDistance)) {
    if (engine::Rigidbody* body = collider->attachedRigidbody()) {
      body->AddExplosionForce(expForce, p, expDistance, 0.0f, engine::ForceMode::Force);
    }
  }
}
