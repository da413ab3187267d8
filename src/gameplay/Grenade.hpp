#pragma once
// The grenade in flight: it points along its flight path and, at its first collision with
// anything, plays its explosion sound, leaves its explosion effect, blows up its surroundings
// and destroys itself (which is what ends the turn loop's wait for it).

#include "engine/audio/AudioClip.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/ObjectTemplate.hpp"
#include "engine/core/Ref.hpp"
#include "gameplay/Explosion.hpp"

class Grenade : public engine::Component {
 public:
  /// The Explosion on the same object (found at start).
  engine::Ref<Explosion> explosion;
  /// (scene, resource path) Played by its name at the point of the blast; empty plays nothing.
  engine::AudioClipPtr expClip;
  /// Not used.
  float expTime = 0.0f;
  /// Not used.
  float timer = 0.0f;
  /// (scene) The explosion effect, copied where the grenade bursts; empty leaves none.
  engine::TemplateRef expParticle;

  /// Scene fields: "expClip", "expTime", "timer", "expParticle".
  void BindFields(engine::FieldBinder& binder) override;

 protected:
  void OnStart() override;
  void OnUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
};
