#pragma once
// A small artillery level built in code for the gameplay's tests: ground, HUD, sound player,
// touch dispatcher, power slider and fire button, a shooting point with its marker, enemies,
// crates and the grenade template, on a harness with the physics installed. Also the reset of
// every static the level touches, so each test starts as a fresh process would.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "controls/ControlsComponents.hpp"
#include "controls/Slider.hpp"
#include "controls/SmartButton.hpp"
#include "controls/TouchController.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/ObjectTemplate.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/testing/Harness.hpp"
#include "gameplay/Enemy.hpp"
#include "gameplay/Explosion.hpp"
#include "gameplay/GameplayComponents.hpp"
#include "gameplay/Grenade.hpp"
#include "gameplay/SmoothFollow.hpp"
#include "gameplay/WarGameController.hpp"
#include "screens/Interface.hpp"
#include "screens/Localizator.hpp"
#include "screens/MusicPlayer.hpp"
#include "screens/ScreensComponents.hpp"
#include "screens/SoundPlayer.hpp"
#include "screens/UserInterface.hpp"

namespace gameplay_test {

inline void ResetAllStatics() {
  Interface::ResetStatics();
  UserInterface::ResetStatics();
  Localizator::ResetStatics();
  MusicPlayer::ResetStatics();
  SoundPlayer::ResetStatics();
  ResetControlsStatics();
  ResetGameplayStatics();
}

/// The repository's content with the build's generated sounds and images.
inline engine::testing::HarnessOptions RealContent() {
  engine::testing::HarnessOptions options;
  options.contentRoot = std::filesystem::path(ARTILLERY_SOURCE_DIR) / "content";
  options.extraResourceRoots.push_back(std::filesystem::path(ARTILLERY_GENERATED_DIR) /
                                       "Resources");
  return options;
}

/// What the code-built level is made of; the defaults give a shot that flies straight into the
/// enemy 6 m ahead.
struct LevelSetup {
  engine::Vector3 arrow{0, 1, 6};
  float maxPower = 30.0f;
  float stayVelocity = 0.2f;
  float sliderValue = 1.0f;
  float grenadeMass = 1.0f;
  float enemyHealth = 5.0f;
  engine::Vector3 enemy{0, 1, 6};
  std::vector<engine::Vector3> crates{{2.5f, 0.5f, 6}};
  float expForce = 1500.0f;
  float expDistance = 5.0f;
};

/// Handles to the level's parts, filled when the scene is built.
struct Level {
  engine::Ref<WarGameController> controller;
  engine::Ref<SmoothFollow> camera;
  engine::Ref<Slider> slider;
  engine::Ref<SmartButton> button;
  engine::Ref<engine::SceneObject> shootPoint;
  engine::Ref<engine::SceneObject> enemy;
  std::vector<engine::Ref<engine::Rigidbody>> crates;
};

inline engine::TemplateRef GrenadeTemplate(const LevelSetup& setup) {
  return std::make_shared<engine::ObjectTemplate>("Grenade", [setup] {
    auto* grenade = engine::SceneObject::Create("Grenade");
    grenade->transform().SetLocalScale({0.4f, 0.4f, 0.4f});
    grenade->AddComponent<engine::SphereCollider>();
    grenade->AddComponent<engine::Rigidbody>()->SetMass(setup.grenadeMass);
    grenade->AddComponent<Grenade>();
    auto* explosion = grenade->AddComponent<Explosion>();
    explosion->expForce = setup.expForce;
    explosion->expDistance = setup.expDistance;
    return grenade;
  });
}

/// Builds the level into the current world (call from a scene builder).
inline void BuildLevel(const LevelSetup& setup, Level& level) {
  auto* cameraObject = engine::SceneObject::Create("Main Camera");
  cameraObject->SetTag("MainCamera");
  cameraObject->transform().SetPosition({0, 5, -8});
  level.camera = cameraObject->AddComponent<SmoothFollow>();
  engine::SceneObject::Create("HUD")->AddComponent<UserInterface>();
  engine::SceneObject::Create("SoundPlayer")->AddComponent<SoundPlayer>();
  engine::SceneObject::Create("TouchController")->AddComponent<TouchController>();
  engine::SceneObject::Create("Ground")->AddComponent<engine::PlaneCollider>();
  auto* shootPoint = engine::SceneObject::Create("ShootPoint");
  shootPoint->transform().SetPosition({0, 1, 0});
  level.shootPoint = shootPoint;
  auto* arrow = engine::SceneObject::Create("Arrow");
  arrow->transform().SetPosition(setup.arrow);
  auto* slider = engine::SceneObject::Create("PowerSlider")->AddComponent<Slider>();
  slider->value = setup.sliderValue;
  slider->minValue = 1;
  slider->maxValue = 0;
  slider->priority = Control::Priority::High;
  level.slider = slider;
  auto* button = engine::SceneObject::Create("FireButton")->AddComponent<SmartButton>();
  button->priority = Control::Priority::High;
  level.button = button;
  auto* enemy = engine::SceneObject::Create("Enemy");
  enemy->transform().SetPosition(setup.enemy);
  enemy->transform().SetLocalScale({1, 2, 1});
  enemy->AddComponent<engine::BoxCollider>();
  enemy->AddComponent<engine::Rigidbody>();
  enemy->AddComponent<Enemy>()->maxHealth = setup.enemyHealth;
  level.enemy = enemy;
  level.crates.clear();
  for (std::size_t i = 0; i < setup.crates.size(); ++i) {
    auto* crate = engine::SceneObject::Create("Crate" + std::to_string(i + 1));
    crate->transform().SetPosition(setup.crates[i]);
    crate->AddComponent<engine::BoxCollider>();
    auto* body = crate->AddComponent<engine::Rigidbody>();
    body->SetMass(2);
    level.crates.emplace_back(body);
  }
  auto* controller =
      engine::SceneObject::Create("WarGameController")->AddComponent<WarGameController>();
  controller->sf = level.camera;
  controller->slider = slider;
  controller->button = button;
  controller->arrow = arrow;
  controller->shootPoint = shootPoint;
  controller->grenadeTemplate = GrenadeTemplate(setup);
  controller->maxPower = setup.maxPower;
  controller->stayVelocity = setup.stayVelocity;
  controller->enemies = {enemy};
  controller->rbodies = level.crates;
  level.controller = controller;
}

/// A harness on the real content with the physics, playing the code-built level.
class LevelFixture {
 public:
  LevelSetup setup;
  Level level;
  std::unique_ptr<engine::testing::Harness> harness;

  void Start() {
    ResetAllStatics();
    harness = std::make_unique<engine::testing::Harness>(RealContent());
    harness->SetScenes({{"Level", {}, [this] { BuildLevel(setup, level); }}});
    harness->LoadScene(0);
    harness->Step(2);  // start steps: the HUD enters Game, the controls register
  }

  void Stop() {
    harness.reset();
    ResetAllStatics();
  }

  /// A finger on the fire button for one frame, then lifted.
  void TapFire() {
    const engine::Vector2 c = level.button->ControlRect().center();
    const float y = static_cast<float>(engine::Screen::height()) - c.y;
    harness->TouchDown(0, c.x, y);
    harness->Step();
    harness->TouchUp(0, c.x, y);
    harness->Step();
  }
};

}  // namespace gameplay_test
