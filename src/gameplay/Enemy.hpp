#pragma once
// An enemy of the level: every impact (the grenade, the ground, another body) takes the length
// of the collision's relative velocity, metres per second, off its health; at 0 or below it
// plays one of its death clips, leaves its death effect and is destroyed.

#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/ObjectTemplate.hpp"

class Enemy : public engine::Component {
 public:
  /// (scene) Health at start.
  float maxHealth = 0.0f;
  /// Health left; set to maxHealth at start.
  float health = 0.0f;
  /// (scene, resource paths) One is picked at random on death; an empty entry plays nothing.
  std::vector<engine::AudioClipPtr> deathClips;
  /// (scene) The death effect, copied where the enemy was; empty leaves none.
  engine::TemplateRef bang;

  /// Scene fields: "maxHealth", "health", "deathClips" (array of resource paths or nulls),
  /// "bang".
  void BindFields(engine::FieldBinder& binder) override;

 protected:
  void OnStart() override;
  void OnUpdate() override {}
  void OnCollisionEnter(const engine::Collision& collision) override;
};
