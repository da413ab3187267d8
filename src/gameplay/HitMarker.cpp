/*
 * Leaves a marker and an optional sound at impacts that are hard enough, but only while the turn
 * controller is waiting on a shot.
 */
#include "gameplay/HitMarker.hpp"

#include "engine/core/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/physics/Collision.hpp"
#include "gameplay/WarGameController.hpp"
#include "screens/SoundPlayer.hpp"

void HitMarker::BindFields(engine::FieldBinder& binder) {
  binder.Field("markerTemplate", markerTemplate);
  binder.Field("minDamage", minDamage);
  binder.Field("hitSound", hitSound);
}

void HitMarker::OnCollisionEnter(const engine::Collision& collision) {
  const WarGameController* controller = WarGameController::Instance.get();
  // Settling at the start of a level is no hit; only what a shot sets off counts.
  if (!markerTemplate || controller == nullptr ||
      controller->state != WarGameController::State::Wait) {
    return;
  }
  // The limit itself counts: with minDamage 2 an impact at 2 is marked and one at 1.9 is not.
  if (collision.relativeVelocity.magnitude() < minDamage) return;
  // Without contact points the object's own position stands in, since front() needs a non-empty
  // list.
  const engine::Vector3 at =
      collision.contacts.empty() ? transform().position() : collision.contacts.front().point;
  engine::Instantiate(markerTemplate, at, engine::Quaternion::Identity());
  if (!hitSound.empty()) SoundPlayer::PlaySound(hitSound, at);
  ++marks;
}
