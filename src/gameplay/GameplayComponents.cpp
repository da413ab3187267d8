/*
 * Ties the gameplay types to the names used for them in scene data and owns the random generator
 * they share. Registration fills the engine's registry, while the reset puts the controller's
 * statics and the generator back to their starting values.
 */
#include "gameplay/GameplayComponents.hpp"

#include "engine/core/ComponentRegistry.hpp"
#include "gameplay/CameraRotator.hpp"
#include "gameplay/Collectioner.hpp"
#include "gameplay/Enemy.hpp"
#include "gameplay/Explosion.hpp"
#include "gameplay/Grenade.hpp"
#include "gameplay/HitMarker.hpp"
#include "gameplay/HudCounter.hpp"
#include "gameplay/LifetimeDestroyer.hpp"
#include "gameplay/MakeUnkinematic.hpp"
#include "gameplay/Rotate.hpp"
#include "gameplay/RotateAroundScript.hpp"
#include "gameplay/RotatorScript.hpp"
#include "gameplay/ShotLimit.hpp"
#include "gameplay/SmoothFollow.hpp"
#include "gameplay/SmoothFollow2D.hpp"
#include "gameplay/SplineMove.hpp"
#include "gameplay/TrajectoryPreview.hpp"
#include "gameplay/WarGameController.hpp"
#include "gameplay/WaterSimpleScript.hpp"

namespace {
// Used for both the first seeding and the reset, so the two give the same sequence.
constexpr std::mt19937::result_type kGameplaySeed = 20240611u;
}

// Created at the first call and shared by reference: each draw moves the sequence on for every
// other user, so an added draw changes later picks.
std::mt19937& GameplayRandom() {
  static std::mt19937 random{kGameplaySeed};
  return random;
}

// The strings are the lookup keys, separate from the C++ names, so renaming a class must leave its
// string alone or scene data that uses it no longer matches.
void RegisterGameplayComponents() {
  engine::ComponentRegistry::Register<WarGameController>("WarGameController");
  engine::ComponentRegistry::Register<Grenade>("Grenade");
  engine::ComponentRegistry::Register<Explosion>("Explosion");
  engine::ComponentRegistry::Register<Enemy>("Enemy");
  engine::ComponentRegistry::Register<SmoothFollow>("SmoothFollow");
  engine::ComponentRegistry::Register<Collectioner>("Collectioner");
  engine::ComponentRegistry::Register<LifetimeDestroyer>("LifetimeDestroyer");
  engine::ComponentRegistry::Register<RotateAroundScript>("RotateAroundScript");
  engine::ComponentRegistry::Register<RotatorScript>("RotatorScript");
  engine::ComponentRegistry::Register<CameraRotator>("CameraRotator");
  engine::ComponentRegistry::Register<SmoothFollow2D>("SmoothFollow2D");
  engine::ComponentRegistry::Register<WaterSimpleScript>("WaterSimpleScript");
  engine::ComponentRegistry::Register<MakeUnkinematic>("MakeUnkinematic");
  engine::ComponentRegistry::Register<SplineMove>("SplineMove");
  engine::ComponentRegistry::Register<Rotate>("Rotate");
  engine::ComponentRegistry::Register<ShotLimit>("ShotLimit");
  engine::ComponentRegistry::Register<TrajectoryPreview>("TrajectoryPreview");
  engine::ComponentRegistry::Register<HudCounter>("HudCounter");
  engine::ComponentRegistry::Register<HitMarker>("HitMarker");
}

// The generator is seeded in place, so references already taken from GameplayRandom stay valid and
// see the restarted sequence.
void ResetGameplayStatics() {
  WarGameController::ResetStatics();
  GameplayRandom().seed(kGameplaySeed);
}
