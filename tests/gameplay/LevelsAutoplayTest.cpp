// The shipped levels are playable: the auto-player, using only pointer and touch events, wins
// each of them in a few shots.

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

#include "GameplayTestScene.hpp"
#include "engine/core/ComponentRegistry.hpp"
#include "gameplay/AutoPlayer.hpp"
#include "screens/InterfaceMode.hpp"

namespace {

class LevelsAutoplayTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    // Statics are reset before the harness exists and again after it is gone, so no parameter run
    // sees UserInterface::Instance or other state from the previous one.
    gameplay_test::ResetAllStatics();
    auto options = gameplay_test::RealContent();
    // The level is loaded by its build index, which needs the build list in the scene list.
    options.loadBuildList = true;
    harness_ = std::make_unique<engine::testing::Harness>(options);
    RegisterScreensComponents();
    RegisterControlsComponents();
    RegisterGameplayComponents();
  }
  void TearDown() override {
    harness_.reset();
    gameplay_test::ResetAllStatics();
  }
  std::unique_ptr<engine::testing::Harness> harness_;
};

TEST_P(LevelsAutoplayTest, TheAutoPlayerWinsTheLevelInAFewShots) {
  const int level = GetParam();
  harness_->LoadScene(level);
  AutoPlayer::Options options;
  options.levelIndex = level;
  options.maxFrames = 20000;
  AutoPlayer player(options);
  player.Install(harness_->engine());
  // The bound of 21000 steps lies above the player's own maxFrames of 20000, which leaves the
  // player room to report an outcome before the harness stops waiting.
  ASSERT_TRUE(
      harness_->StepUntil([&] { return player.outcome() != AutoPlayer::Outcome::Playing; }, 21000));
  EXPECT_EQ(player.outcome(), AutoPlayer::Outcome::Won) << player.summary() << "\n"
                                                        << harness_->LogText();
  EXPECT_EQ(UserInterface::Instance->Mode, InterfaceMode::Win);
  EXPECT_GE(player.shots(), 1);
  EXPECT_LE(player.shots(), 11) << harness_->LogText();
  EXPECT_TRUE(harness_->LogContains("Autoplay: shot 1 at power "));
  EXPECT_FALSE(harness_->LogContains("did not fire"));
  EXPECT_FALSE(harness_->LogContains("the slider shows"));
  // Only a null result is tested, so setting the variable to any value, even an empty one, prints
  // the log.
  if (std::getenv("GAMEPLAY_SHOW_LOG")) std::cerr << harness_->LogText() << "\n";
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, LevelsAutoplayTest, ::testing::Values(1, 2, 3, 4, 5));

}  // namespace
