// The gameplay's components one by one: enemy damage, the follow camera, the grenade's scene
// fields, and the scene behaviours.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "GameplayTestScene.hpp"
#include "engine/assets/Resources.hpp"
#include "engine/core/Scenes.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/Collision.hpp"
#include "gameplay/Bezier3.hpp"
#include "gameplay/Collectioner.hpp"
#include "gameplay/LifetimeDestroyer.hpp"
#include "gameplay/MakeUnkinematic.hpp"
#include "gameplay/RandomExtensions.hpp"
#include "gameplay/RandomFactory.hpp"
#include "gameplay/Rotate.hpp"
#include "gameplay/SmoothFollow2D.hpp"
#include "gameplay/SplineMove.hpp"
#include "screens/InterfaceMode.hpp"

namespace {

// Opens the collision step to the test, which plays the physics' part.
class StruckEnemy : public Enemy {
 public:
  // Calls the handler directly with just the relative velocity filled in, so damage can be tested
  // without colliders or a physics step.
  void Hit(const engine::Vector3& relativeVelocity) {
    engine::Collision collision;
    collision.relativeVelocity = relativeVelocity;
    OnCollisionEnter(collision);
  }
};

class ComponentsTest : public ::testing::Test {
 protected:
  // Statics are reset before the harness is built, and TearDown destroys the harness before
  // resetting them again, so whatever its destruction leaves in them does not reach the next test.
  void SetUp() override {
    gameplay_test::ResetAllStatics();
    harness_ = std::make_unique<engine::testing::Harness>(gameplay_test::RealContent());
  }
  void TearDown() override {
    harness_.reset();
    gameplay_test::ResetAllStatics();
  }
  /// A scene made by `build`, loaded and started.
  void Play(std::function<void()> build) {
    // The empty second member is the scene file's path: this scene comes from the builder instead.
    // The builders capture the test's locals by reference, and one frame has already run when Play
    // returns, which the timing tests must allow for.
    harness_->SetScenes({{"Test", {}, std::move(build)}});
    harness_->LoadScene(0);
    harness_->Step();
  }
  std::unique_ptr<engine::testing::Harness> harness_;
};

// Follows health through 5 - 3 = 2 and 2 - 2 = 0. maxHealth is assigned after AddComponent, yet
// health reads 5 once the scene has started, so it is not fixed when the component is added.
TEST_F(ComponentsTest, AnEnemyLosesTheImpactSpeedAndDiesAtZero) {
  engine::Ref<StruckEnemy> enemy;
  auto bangs = std::make_shared<int>(0);
  Play([&] {
    auto* object = engine::SceneObject::Create("Enemy");
    object->transform().SetPosition({1, 2, 3});
    enemy = object->AddComponent<StruckEnemy>();
    enemy->maxHealth = 5;
    // The counter is shared by value with the template's lambda, so it stays valid for as long as
    // the template does.
    enemy->bang = std::make_shared<engine::ObjectTemplate>("Bang", [bangs] {
      ++*bangs;
      return engine::SceneObject::Create("Bang");
    });
  });
  ASSERT_FLOAT_EQ(enemy->health, 5.0f);
  enemy->Hit({0, 3, 0});
  EXPECT_FLOAT_EQ(enemy->health, 2.0f);
  EXPECT_FALSE(enemy->sceneObject().destroyPending());
  enemy->Hit({2, 0, 0});  // 2 - 2 = 0: dead
  // Destruction is deferred: the object is only marked here, which is why the third Hit can still
  // be called on it. The Step below removes it, and the Ref then tests false.
  EXPECT_TRUE(enemy->sceneObject().destroyPending());
  enemy->Hit({9, 0, 0});  // a later contact of the same step: no second death
  EXPECT_EQ(*bangs, 1);
  ASSERT_NE(engine::SceneObject::Find("Bang"), nullptr);
  EXPECT_EQ(engine::SceneObject::Find("Bang")->transform().position(), (engine::Vector3{1, 2, 3}));
  harness_->Step();
  EXPECT_FALSE(enemy);
}

TEST_F(ComponentsTest, TheFollowCameraSettlesBehindAndAboveItsTarget) {
  engine::Ref<SmoothFollow> follow;
  engine::Ref<engine::SceneObject> target;
  Play([&] {
    auto* t = engine::SceneObject::Create("Target");
    t->transform().SetPosition({2, 1, 3});
    t->transform().SetEulerAngles({0, 90, 0});  // facing +x
    target = t;
    auto* camera = engine::SceneObject::Create("Camera");
    camera->transform().SetPosition({0, 0, -20});
    follow = camera->AddComponent<SmoothFollow>();
    follow->Distance = 10;
    follow->Height = 5;
  });
  // Without a target the camera stays put.
  harness_->Step(10);
  EXPECT_EQ(follow->transform().position(), (engine::Vector3{0, 0, -20}));
  follow->Target = target;
  harness_->Step(600);
  const engine::Vector3 p = follow->transform().position();
  // The target's yaw of 90 turns its forward to +x, so 10 behind it is x = 2 - 10 = -8, 5 above is
  // y = 6, and z stays 3. The camera eases towards that point, hence the 600 frames and the
  // tolerance.
  EXPECT_NEAR(p.x, 2 - 10, 0.05f);
  EXPECT_NEAR(p.y, 1 + 5, 0.05f);
  EXPECT_NEAR(p.z, 3, 0.05f);
  const engine::Vector3 toTarget = (target->transform().position() - p).normalized();
  EXPECT_NEAR(engine::Vector3::Angle(follow->transform().forward(), toTarget), 0.0f, 0.1f);
}

TEST_F(ComponentsTest, BadDeathClipsNameTheFieldAndLoadNothing) {
  // The scene file names its components by type string, so the types are registered before
  // loading; the error should come from the field, not from an unknown type.
  RegisterScreensComponents();
  RegisterControlsComponents();
  RegisterGameplayComponents();
  const auto dir = harness_->dataDir() / "scenes";
  std::filesystem::create_directories(dir);
  struct Case {
    const char* clips;
    const char* message;
  };
  // One value is not a list at all, the other is a list whose second item is not a string. Both
  // must be refused with the field's name in the message.
  for (const Case c : {Case{"5", "deathClips"}, Case{"[\"Sounds/death\", 7]", "deathClips"}}) {
    SCOPED_TRACE(c.clips);
    const auto file = dir / "Bad.json";
    // The stream is a temporary, closed at the end of this statement, so the file is completely
    // written before the load reads it.
    std::ofstream(file)
        << R"({"objects": [{"name": "E", "components": [{"type": "Enemy", "fields": {"deathClips": )"
        << c.clips << "}}]}]}";
    harness_->SetScenes({{"Bad", file, {}}});
    const auto error = engine::Scenes::LoadSceneNow(0);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find(c.message), std::string::npos) << *error;
    // A failed load must not leave a half-built object in the world.
    EXPECT_EQ(engine::SceneObject::Find("E"), nullptr);
  }
}

TEST(Bezier3Test, EndsAndMiddle) {
  const Bezier3 curve({0, 0, 0}, {4, 8, 0}, {8, 0, 4});
  EXPECT_EQ(curve.GetPoint(0), (engine::Vector3{0, 0, 0}));
  EXPECT_EQ(curve.GetPoint(1), (engine::Vector3{8, 0, 4}));
  // At t = 0.5 the weights are 0.25, 0.5 and 0.25, so x = 2 + 2 = 4, y = 0.5 * 8 = 4 and z = 0.25
  // * 4 = 1.
  EXPECT_EQ(curve.GetPoint(0.5f), (engine::Vector3{0.25f * 0 + 0.5f * 4 + 0.25f * 8, 4, 1}));
}

TEST(RandomFactoryTest, OutOfRangeIndexesGiveNone) {
  gameplay_test::ResetAllStatics();
  engine::testing::Harness harness;
  RandomFactory factory;
  factory.Objects = {engine::SceneObject::Create("A"), engine::SceneObject::Create("B")};
  EXPECT_FALSE(factory.Get(-1));
  EXPECT_FALSE(factory.Get(2));
  EXPECT_EQ(factory.Get(1)->name(), "B");
  // The pick is random, so repeated draws check that it stays within the list rather than which
  // item comes out.
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(factory.GetRandom());
  const std::vector<int> items{7, 8, 9};
  for (int i = 0; i < 20; ++i) {
    const int picked = RandomExtensions::Rnd(items);
    EXPECT_TRUE(picked >= 7 && picked <= 9);
  }
  // With no objects there is no valid index, so the draw must give none instead of reading past
  // the end.
  EXPECT_FALSE(RandomFactory{}.GetRandom());
}

TEST(SmoothFollow2DTest, SmoothApproachesWithoutOvershoot) {
  float velocity = 0;
  float x = 0;
  for (int i = 0; i < 200; ++i) {
    // velocity is passed by reference and carries over from call to call, so the 200 calls form
    // one continuous motion. Starting it afresh each time would test something else.
    x = SmoothFollow2D::Smooth(x, 10, velocity, 0.3f, 0.02f);
    ASSERT_LE(x, 10.0f);
  }
  EXPECT_NEAR(x, 10.0f, 1e-3f);
  // A step that would pass the goal stops on it.
  velocity = 1000;
  EXPECT_FLOAT_EQ(SmoothFollow2D::Smooth(9.99f, 10, velocity, 0.3f, 0.02f), 10.0f);
  // Stopping on the goal also clears the carried speed; otherwise the next call would start from
  // it and push past the goal again.
  EXPECT_FLOAT_EQ(velocity, 0.0f);
}

TEST_F(ComponentsTest, LifetimeDestroyerWaitsUntilTheTimePassed) {
  engine::Ref<engine::SceneObject> object;
  Play([&] {
    object = engine::SceneObject::Create("Effect");
    object->AddComponent<LifetimeDestroyer>()->LifeTime = 0.5f;
  });
  // 0.45 s plus the frame run by Play is still short of 0.5; the further 0.1 s takes the total
  // past it.
  harness_->StepSeconds(0.45);
  EXPECT_TRUE(object);
  harness_->StepSeconds(0.1);
  EXPECT_FALSE(object);
}

TEST_F(ComponentsTest, MakeUnkinematicReleasesHigherBodiesLater) {
  engine::Ref<engine::Rigidbody> low, high;
  Play([&] {
    // Both bodies start kinematic and differ in height. The one at 0 is free after the next step,
    // while the one at 5 is still held after 0.4 s more and released within another 0.15 s.
    for (float height : {0.0f, 5.0f}) {
      auto* object = engine::SceneObject::Create("Block");
      object->transform().SetPosition({height, height, 0});
      auto* body = object->AddComponent<engine::Rigidbody>();
      body->SetKinematic(true);
      object->AddComponent<MakeUnkinematic>();
      (height == 0 ? low : high) = body;
    }
  });
  harness_->Step();
  EXPECT_FALSE(low->isKinematic());
  EXPECT_TRUE(high->isKinematic());
  harness_->StepSeconds(0.4);
  EXPECT_TRUE(high->isKinematic());
  harness_->StepSeconds(0.15);
  EXPECT_FALSE(high->isKinematic());
}

TEST_F(ComponentsTest, CollectionerCountsAndWinsWhenAllAreCollected) {
  engine::Ref<Collectioner> collector;
  Play([&] {
    engine::SceneObject::Create("HUD")->AddComponent<UserInterface>();
    for (int i = 0; i < 3; ++i) engine::SceneObject::Create("Coin")->SetTag("Coin");
    collector = engine::SceneObject::Create("Player")->AddComponent<Collectioner>();
    collector->ObjectTag = "Coin";
    collector->ShowInfo = true;
  });
  harness_->Step();
  EXPECT_EQ(collector->TotalCount, 3);
  EXPECT_EQ(UserInterface::Instance->LeftUpText, "0/3");
  // The count is set by hand in place of real pickups. The text and the win check follow on the
  // next step: 2 of 3 keeps the game running, 3 of 3 wins.
  collector->CurrentCount = 2;
  harness_->Step();
  EXPECT_EQ(UserInterface::Instance->LeftUpText, "2/3");
  EXPECT_EQ(UserInterface::Instance->Mode, InterfaceMode::Game);
  collector->CurrentCount = 3;
  harness_->Step();
  EXPECT_EQ(UserInterface::Instance->Mode, InterfaceMode::Win);
}

TEST_F(ComponentsTest, SplineMoveRaisesTheArcAndUsesFortyMarkersInLaterScenes) {
  struct Case {
    int buildIndex;
    int markers;
  };
  for (const Case c : {Case{0, 10}, Case{5, 40}}) {
    SCOPED_TRACE(c.buildIndex);
    engine::Ref<SplineMove> spline;
    engine::Ref<engine::SceneObject> target;
    std::vector<engine::SceneEntry> scenes;
    // Fills the list up to the wanted index, since the marker count depends on the scene's build
    // index: index 5 needs six entries, though just the last is loaded.
    for (int i = 0; i <= c.buildIndex; ++i) {
      scenes.push_back({"S" + std::to_string(i), {}, [&] {
                          auto* t = engine::SceneObject::Create("Target");
                          t->transform().SetPosition({10, 0, 0});
                          target = t;
                          spline =
                              engine::SceneObject::Create("Spline")->AddComponent<SplineMove>();
                          spline->target = t;
                          spline->SpheresCount = 10;
                          spline->displayPreview = true;
                          spline->isPreviewEnabled = true;
                          spline->sphereTemplate = std::make_shared<engine::ObjectTemplate>(
                              "Marker", [] { return engine::SceneObject::Create("Marker"); });
                        }});
    }
    harness_->SetScenes(std::move(scenes));
    harness_->LoadScene(c.buildIndex);
    harness_->Step();
    // The spline sits at the origin and the target at x = 10, so the control point is halfway
    // along at 5 and lifted to y = 5.
    EXPECT_EQ(spline->center, (engine::Vector3{5, 5, 0}));
    ASSERT_EQ(static_cast<int>(spline->spheres.size()), c.markers);
    // Markers wait far out of view until the arc changes, even with the preview enabled.
    EXPECT_EQ(spline->spheres[1]->transform().position(), (engine::Vector3{-9999, -9999, -9999}));
    // Moving the target lays the markers along the new arc.
    target->transform().SetPosition({20, 0, 0});
    harness_->Step();
    EXPECT_EQ(spline->spheres[0]->transform().position(), (engine::Vector3{0, 0, 0}));
    // The division is between integers: 10 markers give 0.1 / 1 = 0.1 and 40 give 0.1 / 4 = 0.025,
    // so more markers means finer spacing along the curve.
    const float t = 0.1f / static_cast<float>(c.markers / 10);
    EXPECT_EQ(spline->spheres[1]->transform().position(), spline->curve.GetPoint(t));
    spline->HidePreview();
    EXPECT_EQ(spline->spheres[1]->transform().position(), (engine::Vector3{-9999, -9999, -9999}));
  }
}

TEST_F(ComponentsTest, TheGaugeDrawsItsNeedleOnlyForValuesInRange) {
  engine::Ref<Rotate> gauge;
  Play([&] {
    gauge = engine::SceneObject::Create("Gauge")->AddComponent<Rotate>();
    gauge->backgroundTexture =
        engine::Resources::Load<engine::Texture2D>("Images/Controls/GaugeBackground");
    gauge->rotatingObjectTexture =
        engine::Resources::Load<engine::Texture2D>("Images/Controls/GaugeNeedle");
    gauge->mainRect = {100, 100, 50, 50};
    gauge->backgroundRect = {90, 90, 70, 70};
    gauge->minAngle = -90;
    gauge->maxAngle = 90;
  });
  // Stops here if an image did not load, because the draw counts below would then say nothing
  // about the range check.
  ASSERT_TRUE(gauge->backgroundTexture && gauge->rotatingObjectTexture);
  struct Case {
    float value;
    bool needle;
  };
  // The upper bound 1.0 still counts as in range. Outside it the needle is left out rather than
  // clamped to an end, while the background is drawn regardless.
  for (const Case c : {Case{0.5f, true}, Case{1.0f, true}, Case{1.2f, false}, Case{-0.1f, false}}) {
    SCOPED_TRACE(c.value);
    gauge->currentValue = c.value;
    harness_->Step();
    EXPECT_EQ(harness_->FindTexture("GaugeBackground").size(), 1u);
    EXPECT_EQ(harness_->FindTexture("GaugeNeedle").size(), c.needle ? 1u : 0u);
  }
  // The pivot is the middle of mainRect, 100 + 50 / 2 = 125 on both axes. backgroundRect has the
  // same middle, 90 + 70 / 2, so the needle turns about the centre of the dial.
  EXPECT_EQ(gauge->centerRotateOfGUI, (engine::Vector3{125, 125, 0}));
}

}  // namespace
