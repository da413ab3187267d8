// The turn loop end to end on a small code-built level with real physics: fire, flight, blast,
// damage, the wait for rest, the win; and the rule that nothing happens outside mode Game.

#include <gtest/gtest.h>

#include <cmath>

#include "GameplayTestScene.hpp"
#include "engine/core/Time.hpp"
#include "screens/InterfaceMode.hpp"

namespace {

using gameplay_test::LevelFixture;
using State = WarGameController::State;

class TurnLoopTest : public ::testing::Test, protected LevelFixture {
 protected:
  void TearDown() override { Stop(); }

  WarGameController& Controller() { return *level.controller; }
  UserInterface& Hud() { return *UserInterface::Instance; }

  bool PlayedSound(const std::string& name) {
    for (auto* source : engine::FindObjectsOfType<engine::AudioSource>()) {
      if (source->clip && source->clip->name() == name) return true;
    }
    return false;
  }
};

TEST_F(TurnLoopTest, ControlsArePlacedAtCreation) {
  Start();
  // 1280 x 720: unit 90; the content's banner strip takes the bottom of the screen.
  const float h = Interface::FullScreen().height;
  ASSERT_FLOAT_EQ(Interface::defaultButtonSizeX(), 90.0f);
  EXPECT_EQ(level.slider->ControlRect(), (engine::Rect{18, h - 18 - 450, 45, 450}));
  EXPECT_EQ(level.button->ControlRect(), (engine::Rect{1100, h - 180, 135, 135}));
  EXPECT_EQ(WarGameController::Instance, level.controller);
}

TEST_F(TurnLoopTest, FireLaunchesTheGrenadeTowardsTheMarkerWithMaxPowerTimesPower) {
  setup.maxPower = 20;
  setup.sliderValue = 0.5f;
  setup.arrow = {0, 5, 4};  // 45 degrees up from the shooting point, straight ahead
  setup.enemy = {0, 1, 40};
  Start();
  TapFire();
  ASSERT_EQ(Controller().state, State::Wait);
  EXPECT_FLOAT_EQ(Controller().power, 0.5f);
  ASSERT_TRUE(Controller().bullet);
  EXPECT_EQ(level.camera->Target, Controller().bullet);
  const auto* body = Controller().bullet->GetComponent<engine::Rigidbody>();
  ASSERT_NE(body, nullptr);
  // An impulse of 10 along the facing; gravity changes only the vertical part.
  const float along = 10.0f / std::sqrt(2.0f);
  EXPECT_NEAR(body->velocity().x, 0.0f, 1e-3f);
  EXPECT_NEAR(body->velocity().z, along, 1e-2f);
  EXPECT_LT(body->velocity().y, along);
  EXPECT_GT(body->velocity().y, along - 1.0f);
  // The grenade points along its flight path, so the camera behind it looks the same way.
  harness->Step();
  const engine::Vector3 facing = Controller().bullet->transform().forward();
  EXPECT_NEAR(engine::Vector3::Angle(facing, body->velocity()), 0.0f, 1.0f);
}

TEST_F(TurnLoopTest, ADirectHitKillsTheLastEnemyPushesTheCratesAndWins) {
  Start();
  const engine::Vector3 crateStart = level.crates[0]->transform().position();
  TapFire();
  ASSERT_EQ(Controller().state, State::Wait);
  ASSERT_TRUE(harness->StepUntil([&] { return !Controller().bullet; }, 300));
  // The grenade hit at about 30 m/s; the enemy had 5.
  EXPECT_FALSE(level.enemy);
  harness->Step();
  EXPECT_EQ(Hud().Mode, InterfaceMode::Win);
  // The blast pushes the crate 2.5 m away from the point of impact, over the next fixed step.
  EXPECT_GT(level.crates[0]->velocity().magnitude(), 1.0f);
  EXPECT_TRUE(PlayedSound("win"));
  EXPECT_FALSE(level.controller->sceneObject().activeSelf());
  EXPECT_FALSE(harness->LogContains("No sound founded: win"));
  harness->Step(60);
  EXPECT_NE(level.crates[0]->transform().position(), crateStart);
}

TEST_F(TurnLoopTest, ASurvivingEnemyGivesTheTurnBackOnceTheCratesRest) {
  setup.enemyHealth = 1000;
  Start();
  TapFire();
  ASSERT_TRUE(harness->StepUntil([&] { return !Controller().bullet; }, 300));
  ASSERT_TRUE(level.enemy);
  EXPECT_LT(level.enemy->GetComponent<Enemy>()->health, 1000.0f - 20.0f);
  harness->Step();
  // The crate was thrown and still moves: the shot is not over.
  EXPECT_EQ(Controller().state, State::Wait);
  ASSERT_TRUE(harness->StepUntil([&] { return Controller().state == State::Player; }, 1500));
  for (const auto& crate : level.crates)
    EXPECT_LE(crate->velocity().magnitude(), setup.stayVelocity);
  EXPECT_EQ(level.camera->Target, level.shootPoint);
  EXPECT_EQ(Hud().Mode, InterfaceMode::Game);
  // And the player can fire again.
  TapFire();
  EXPECT_EQ(Controller().state, State::Wait);
}

TEST_F(TurnLoopTest, NothingHappensOutsideModeGame) {
  Start();
  Hud().Mode = InterfaceMode::GameMenu;
  level.slider->value = 0.25f;
  TapFire();
  EXPECT_EQ(Controller().state, State::Player);
  EXPECT_FALSE(Controller().bullet);
  EXPECT_FLOAT_EQ(Controller().power, 1.0f);  // still the value of the last frame in Game
  EXPECT_TRUE(harness->FindTexture("FireButton").empty());
  Hud().Mode = InterfaceMode::Game;
  TapFire();
  EXPECT_EQ(Controller().state, State::Wait);
  EXPECT_FLOAT_EQ(Controller().power, 0.25f);
}

// Check() decides on the listed bodies' speed once the grenade is gone; the test is inclusive.
TEST_F(TurnLoopTest, ABodyAtExactlyStayVelocityCountsAsResting) {
  setup.stayVelocity = 0.5f;
  Start();
  struct Case {
    float speed;
    State expected;
  };
  for (const Case c :
       {Case{0.5f, State::Player}, Case{0.5001f, State::Wait}, Case{0.0f, State::Player}}) {
    SCOPED_TRACE(c.speed);
    Controller().state = State::Wait;
    level.crates[0]->SetUseGravity(false);
    level.crates[0]->SetVelocity({c.speed, 0, 0});
    Controller().Check();
    EXPECT_EQ(Controller().state, c.expected);
  }
}

TEST_F(TurnLoopTest, TheWinComesWhileBodiesStillRoll) {
  Start();
  Controller().state = State::Wait;
  level.crates[0]->SetUseGravity(false);
  level.crates[0]->SetVelocity({5, 0, 0});
  engine::Destroy(level.enemy.get());
  harness->Step();  // the destruction takes effect at the end of this frame
  harness->Step();
  EXPECT_EQ(Hud().Mode, InterfaceMode::Win);
}

}  // namespace
