#pragma once
// A short mark where a shot hurts an enemy: on the enemy's object, every impact of at least
// minDamage while a shot is under way leaves a copy of markerTemplate at the contact (the
// template's own LifetimeDestroyer decides how long it stays) and plays hitSound there. A level
// turns it on by putting it beside an Enemy.
//
// Units: damage is the impact's relative speed in metres per second, as Enemy counts it.

#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/ObjectTemplate.hpp"

class HitMarker : public engine::Component {
 public:
  /// (scene) The mark; without it nothing is shown.
  engine::TemplateRef markerTemplate;
  /// (scene) Impacts below this are not marked (default 0.5 m/s).
  float minDamage = 0.5f;
  /// (scene) Sound played at the mark by name (SoundPlayer); empty = none (default "hit").
  std::string hitSound = "hit";
  /// Marks left so far.
  int marks = 0;

  /// Scene fields: "markerTemplate", "minDamage", "hitSound".
  void BindFields(engine::FieldBinder& binder) override;

 protected:
  void OnCollisionEnter(const engine::Collision& collision) override;
};
