#pragma once
// A short mark where a shot hurts an enemy: on the enemy's object, every impact of at least
// minDamage while a shot is under way leaves a copy of markerTemplate at the contact (the
// template's own LifetimeDestroyer decides how long it stays). A level turns it on by putting
// it beside an Enemy.
//
// Units: damage is the impact's relative speed in metres per second, as Enemy counts it.

#include "engine/core/Component.hpp"
#include "engine/core/ObjectTemplate.hpp"

class HitMarker : public engine::Component {
 public:
  /// (scene) The mark; without it nothing is shown.
  engine::TemplateRef markerTemplate;
  /// (scene) Impacts below this are not marked (default 0.5 m/s).
  float minDamage = 0.5f;
  /// Marks left so far.
  int marks = 0;

  /// Scene fields: "markerTemplate", "minDamage".
  void BindFields(engine::FieldBinder& binder) override;

 protected:
  void OnCollisionEnter(const engine::Collision& collision) override;
};
