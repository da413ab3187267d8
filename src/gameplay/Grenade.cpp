/*
 * Each update aims the object along its velocity, and the first collision runs sound, effect and
 * blast in turn before asking for destruction.
 */
#include "gameplay/Grenade.hpp"

#include <nlohmann/json.hpp>

#include "engine/assets/ResourceField.hpp"
#include "engine/core/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "screens/SoundPlayer.hpp"

void Grenade::BindFields(engine::FieldBinder& binder) {
  engine::ResourceField<engine::AudioClip>(binder, "expClip", expClip);
  binder.Field("expTime", expTime);
  binder.Field("timer", timer);
  binder.Field("expParticle", expParticle);
}

// The reference stays empty when the object has no Explosion, so the burst tests it and can happen
// without a push.
void Grenade::OnStart() { explosion = GetComponent<Explosion>(); }

void Grenade::OnUpdate() {
  const auto* body = GetComponent<engine::Rigidbody>();
  if (body == nullptr) return;
  engine::Transform& own = transform();
  // The target is one second of flight ahead: at (0, 5, 0) with velocity (3, 4, 0) it looks at (3,
  // 9, 0).
  own.LookAt(own.position() + body->velocity());
}

void Grenade::OnCollisionEnter(const engine::Collision& collision) {
  // Several contacts can arrive in the step that ends the flight; the grenade bursts once.
  if (sceneObject().destroyPending()) return;
  const engine::Vector3 position = transform().position();
  if (expClip) SoundPlayer::PlaySound(expClip->name(), position);
  if (expParticle) engine::Instantiate(expParticle, position, transform().rotation());
  if (explosion) explosion->BlowUp();
  engine::Destroy(&sceneObject());
}
