// The components a level can add beside the turn loop, on the shipped levels: the shot limit
// that ends a level in the game-over screen, the trajectory preview, the HUD counter, the hit
// marker and the last level's note that the game is complete.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "GameplayTestScene.hpp"
#include "engine/core/Scenes.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/Application.hpp"
#include "gameplay/AutoPlayer.hpp"
#include "gameplay/HitMarker.hpp"
#include "gameplay/HudCounter.hpp"
#include "gameplay/ShotLimit.hpp"
#include "gameplay/TrajectoryPreview.hpp"
#include "screens/GameCompleteNote.hpp"
#include "screens/InterfaceMode.hpp"

namespace {

template <typename T>
T* FindInScene() {
  for (auto* root : engine::Scenes::GetRootObjects()) {
    if (auto* found = root->GetComponentInChildren<T>()) return found;
  }
  return nullptr;
}

class LevelHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override { Open(); }
  void TearDown() override {
    harness_.reset();
    gameplay_test::ResetAllStatics();
  }
  void Open(engine::SystemLanguage language = engine::SystemLanguage::English) {
    harness_.reset();
    gameplay_test::ResetAllStatics();
    auto options = gameplay_test::RealContent();
    options.loadBuildList = true;
    harness_ = std::make_unique<engine::testing::Harness>(options);
    engine::Application::SetSystemLanguage(language);  // after the harness resets the platform
    RegisterScreensComponents();
    RegisterControlsComponents();
    RegisterGameplayComponents();
  }
  // Plays `level` with the bot until it ends; its powers are the ones given (a tiny power
  // drops every shot right in front of the cannon).
  AutoPlayer::Outcome Play(int level, std::vector<float> powers = {}) {
    harness_->LoadScene(level);
    AutoPlayer::Options options;
    options.levelIndex = level;
    options.maxFrames = 20000;
    if (!powers.empty()) options.powers = std::move(powers);
    player_ = std::make_unique<AutoPlayer>(options);
    player_->Install(harness_->engine());
    EXPECT_TRUE(harness_->StepUntil(
        [&] { return player_->outcome() != AutoPlayer::Outcome::Playing; }, 21000));
    return player_->outcome();
  }
  std::unique_ptr<engine::testing::Harness> harness_;
  std::unique_ptr<AutoPlayer> player_;
};

TEST_F(LevelHelpersTest, MissingEveryShotEndsALimitedLevelInTheGameOverScreen) {
  ASSERT_EQ(Play(3, {0.05f}), AutoPlayer::Outcome::Lost) << player_->summary();
  const auto* limit = FindInScene<ShotLimit>();
  ASSERT_NE(limit, nullptr);
  EXPECT_EQ(player_->shots(), limit->maxShots);
  EXPECT_EQ(limit->shotsUsed(), limit->maxShots);
  EXPECT_EQ(limit->shotsLeft(), 0);
  EXPECT_EQ(UserInterface::Instance->Mode, InterfaceMode::Loose);
  harness_->Step();
  EXPECT_FALSE(harness_->FindText("Game Over!").empty());
  // The game-over screen's buttons: the menu (scene 0) and this level again.
  const engine::Rect restart = UserInterface::Instance->centerButton;
  harness_->Click(restart.center().x, restart.center().y);
  harness_->Step();
  EXPECT_EQ(engine::Scenes::GetActiveScene().buildIndex, 3);
  EXPECT_EQ(UserInterface::Instance->Mode, InterfaceMode::Game);
  EXPECT_EQ(FindInScene<ShotLimit>()->shotsUsed(), 0);
  UserInterface::Instance->Loose();
  harness_->Step();
  const engine::Rect menu = UserInterface::Instance->centerLeftButton;
  harness_->Click(menu.center().x, menu.center().y);
  // Scene 0 carries the start-up host, which this test does not register: the attempt shows.
  EXPECT_TRUE(harness_->LogContains("scenes/MainMenu.json")) << harness_->LogText();
}

TEST_F(LevelHelpersTest, WinningWithinTheLimitIsAWinAndALevelWithoutALimitNeverLoses) {
  EXPECT_EQ(Play(3), AutoPlayer::Outcome::Won) << player_->summary();
  Open();
  EXPECT_EQ(FindInScene<ShotLimit>(), nullptr);
  harness_->LoadScene(1);
  EXPECT_EQ(FindInScene<ShotLimit>(), nullptr) << "level 1 has no shot limit";
}

TEST_F(LevelHelpersTest, ThePreviewShowsWhereTheGrenadeReallyFlies) {
  harness_->LoadScene(1);
  harness_->Step(5);
  auto* preview = FindInScene<TrajectoryPreview>();
  ASSERT_NE(preview, nullptr);
  EXPECT_GT(preview->visibleDots(), 3);
  ASSERT_FALSE(preview->dots().empty());
  const engine::Vector3 firstDot = preview->dots().front()->transform().position();
  engine::Vector3 predicted;
  ASSERT_TRUE(preview->PointAt(0.5f, predicted));
  EXPECT_NEAR(
      firstDot.y,
      [&] {
        engine::Vector3 p;
        preview->PointAt(preview->timeStep, p);
        return p.y;
      }(),
      1e-4);

  // Fire at the slider's power and look at the grenade half a second of flight later.
  auto* controller = WarGameController::Instance.get();
  const engine::Rect button = controller->button->ControlRect();
  harness_->TouchDown(0, button.center().x, engine::Screen::height() - button.center().y);
  harness_->Step();
  harness_->TouchUp(0, button.center().x, engine::Screen::height() - button.center().y);
  ASSERT_TRUE(controller->bullet);
  const float launched = engine::Time::time();
  harness_->StepUntil([&] { return engine::Time::time() - launched >= 0.5f; }, 100);
  ASSERT_TRUE(controller->bullet) << "the grenade landed before half a second";
  const engine::Vector3 actual = controller->bullet->transform().position();
  EXPECT_LT(engine::Vector3::Distance(actual, predicted), 0.6f)
      << "predicted " << predicted.x << "," << predicted.y << "," << predicted.z << " actual "
      << actual.x << "," << actual.y << "," << actual.z;
  // While the shot is under way the markers are out of sight.
  harness_->Step();
  EXPECT_EQ(preview->visibleDots(), 0);
  EXPECT_LT(preview->dots().front()->transform().position().y, -9000.0f);
}

TEST_F(LevelHelpersTest, TheCounterShowsEnemiesLeftAndShotsUsedInThePlayersLanguage) {
  struct Case {
    engine::SystemLanguage language;
    const char* enemies;
    const char* shots;
  };
  for (const Case& c : {Case{engine::SystemLanguage::English, "Enemies: 3/3", "Shots: 0/6"},
                        Case{engine::SystemLanguage::Russian, "Враги: 3/3", "Выстрелы: 0/6"},
                        Case{engine::SystemLanguage::Korean, "적: 3/3", "발사: 0/6"}}) {
    Open(c.language);
    harness_->LoadScene(3);
    harness_->Step(3);
    EXPECT_FALSE(harness_->FindText(c.enemies).empty()) << c.enemies;
    EXPECT_FALSE(harness_->FindText(c.shots).empty()) << c.shots;
  }
  // Not over the pause menu.
  UserInterface::Instance->Mode = InterfaceMode::GameMenu;
  harness_->Step();
  EXPECT_TRUE(harness_->FindText("적: 3/3").empty());
  // Without a shot limit the shots are just counted.
  Open();
  ASSERT_EQ(Play(1), AutoPlayer::Outcome::Won);
  const auto* counter = FindInScene<HudCounter>();
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->ShotsText(), "Shots: " + std::to_string(player_->shots()));
  EXPECT_EQ(counter->EnemiesText(), "Enemies: 0/3");
}

TEST_F(LevelHelpersTest, HitsOfAShotAreMarkedAndSettlingAtTheStartIsNot) {
  harness_->LoadScene(4);  // stacked enemies settle onto their towers first
  harness_->Step(120);
  int marks = 0;
  for (auto* root : engine::Scenes::GetRootObjects()) {
    if (const auto* marker = root->GetComponent<HitMarker>()) marks += marker->marks;
  }
  EXPECT_EQ(marks, 0);
  // The bot's level 1 game: every enemy that dies was hurt, and each hurt left a mark.
  Open();
  bool sawMark = false;
  harness_->engine().hooks().endFrame.push_back([&] {
    for (auto* root : engine::Scenes::GetRootObjects()) sawMark |= root->name() == "HitMark";
  });
  ASSERT_EQ(Play(1), AutoPlayer::Outcome::Won);
  EXPECT_TRUE(sawMark);
  EXPECT_FALSE(harness_->LogContains("No sound founded: hit")) << "the hit sound is there";
}

TEST_F(LevelHelpersTest, OnlyTheLastLevelsWinScreenSaysTheGameIsComplete) {
  ASSERT_EQ(Play(5), AutoPlayer::Outcome::Won) << player_->summary();
  harness_->Step();
  const auto* note = FindInScene<GameCompleteNote>();
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->Showing());
  const auto entries = harness_->FindText(GameCompleteNote::TEXT_ID);
  ASSERT_FALSE(entries.empty());
  // Below the buttons, clear of them.
  EXPECT_GE(entries.back().rect.y,
            UserInterface::Instance->centerButton.y + UserInterface::Instance->centerButton.height);
  EXPECT_TRUE(harness_->FindTexture("PlayButton").empty()) << "the last level has no next level";
  Open();
  ASSERT_EQ(Play(2), AutoPlayer::Outcome::Won);
  harness_->Step();
  EXPECT_TRUE(harness_->FindText(GameCompleteNote::TEXT_ID).empty());
}

}  // namespace
