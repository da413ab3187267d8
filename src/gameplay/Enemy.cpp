/*
 * Scene data fills the fields, OnStart sets the health, and collisions wear it down until one of
 * them triggers the death effects and the removal.
 */
#include "gameplay/Enemy.hpp"

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.hpp"
#include "engine/core/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/math/RandomIndex.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/platform/Log.hpp"
#include "gameplay/GameplayComponents.hpp"
#include "screens/SoundPlayer.hpp"

void Enemy::BindFields(engine::FieldBinder& binder) {
  binder.Field("maxHealth", maxHealth);
  binder.Field("health", health);
  // Clips gather in a local list that replaces deathClips only at the end, so a bad entry leaves
  // the old list intact.
  binder.Custom("deathClips", [this](const nlohmann::json& json, std::string& error) {
    if (!json.is_array()) {
      error = "expected an array of audio clip resource paths (or nulls)";
      return false;
    }
    std::vector<engine::AudioClipPtr> clips;
    for (const auto& entry : json) {
      if (entry.is_null()) {
        // A null keeps its place and so its share of the random pick, as a silent death. A path
        // that finds no resource ends up the same, with a warning.
        clips.emplace_back();
        continue;
      }
      if (!entry.is_string()) {
        error = "expected a resource path (string) or null, got " + entry.dump();
        return false;
      }
      const auto path = entry.get<std::string>();
      auto clip = engine::Resources::Load<engine::AudioClip>(path);
      if (!clip) engine::Log::Warning("Scene field \"deathClips\": no resource \"" + path + "\"");
      clips.push_back(std::move(clip));
    }
    deathClips = std::move(clips);
    return true;
  });
  binder.Field("bang", bang);
}

// This overwrites any health value read from the scene.
void Enemy::OnStart() { health = maxHealth; }

void Enemy::OnCollisionEnter(const engine::Collision& collision) {
  // Already dying from an earlier contact of this step: one death, one effect.
  if (sceneObject().destroyPending()) return;
  // With maxHealth 10, impacts at 4 and then 6 leave 6 and then 0, and 0 already kills.
  health -= collision.relativeVelocity.magnitude();
  if (health > 0.0f) return;
  if (!deathClips.empty()) {
    const auto& clip = deathClips[engine::RandomIndex(GameplayRandom(), deathClips.size())];
    if (clip) SoundPlayer::PlaySound(clip->name());
  }
  if (bang) engine::Instantiate(bang, transform().position(), engine::Quaternion::Identity());
  engine::Destroy(&sceneObject());
}
