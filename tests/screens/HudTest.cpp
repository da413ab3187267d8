/*
 * Plays the in-level HUD through a test harness and checks what it draws, which time scale it
 * sets, which scene it loads and what progress it stores. Build writes the content files,
 * registers a menu and some levels, and loads one of them. A test then sets the mode, clicks or
 * presses a key, and steps the harness so the HUD can react and draw. The HUD is reached through a
 * static instance that changes with the scene, so a reference to it must not be kept across a
 * load. Statics are reset around each test, and again per case where a loop rebuilds the game.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "ScreensTestContent.hpp"
#include "engine/core/ObjectTemplate.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Scenes.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/Prefs.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/Harness.hpp"
#include "screens/SalutSprite.hpp"
#include "screens/ScreensComponents.hpp"
#include "screens/UserInterface.hpp"

namespace {

using engine::Rect;

// The buttons of the pause, win and game-over screens on 1280 x 720 (unit 90).
constexpr Rect kPause{1180, 10, 90, 90};
// The row is centred with gaps of half a button: (1280 - 90) / 2 = 595 for the middle one, 135
// less and 135 more for its neighbours, and (720 - 90) / 2 = 315 for the top edge.
constexpr Rect kLeft{460, 315, 90, 90};
constexpr Rect kCentre{595, 315, 90, 90};
constexpr Rect kRight{730, 315, 90, 90};

engine::Vector2 Centre(const Rect& r) { return r.center(); }

class HudTest : public ::testing::Test {
 protected:
  void SetUp() override { screens_test::ResetScreensStatics(); }
  void TearDown() override {
    // The harness goes first, so nothing its scenes do while being torn down can leave traces in
    // statics that were already reset.
    harness_.reset();
    screens_test::ResetScreensStatics();
  }

  /// A build of the menu (index 0) and `levels` levels, each with a camera and its HUD
  /// (LevelNumber = own index), set up further by `configure`; level `start` is loaded.
  void Build(int levels = 3, int start = 1,
             const std::vector<std::string>& textures = screens_test::HudTextureNames(),
             const std::string& banner = "false") {
    // Assigning the new harness alone would construct it while the old one was still alive; the
    // explicit reset keeps the two from overlapping.
    harness_.reset();
    harness_ = std::make_unique<engine::testing::Harness>();
    const auto root = harness_->contentRoot();
    // Content has to be on disk before LoadScene, since the HUD loads its textures as the level
    // starts.
    screens_test::WriteTextFile(root / "Resources/banner.txt", banner);
    screens_test::WriteUiTextures(root, textures);
    screens_test::WriteTranslations(root);
    std::vector<engine::SceneEntry> scenes{
        {"Menu", {}, [] { engine::SceneObject::Create("Menu"); }}};
    // The menu already occupies index 0, so level i lands on build index i. The tests rely on
    // LevelNumber and build index being equal.
    for (int i = 1; i <= levels; ++i) {
      // The builder runs on every load of its scene, restarts included. It copies `i` but reaches
      // `configure` through `this`, so it uses whatever `configure` holds at that moment.
      scenes.push_back({"Level" + std::to_string(i), {}, [this, i] {
                          auto* camera = engine::SceneObject::Create("Main Camera");
                          camera->SetTag("MainCamera");
                          camera->AddComponent<engine::Camera>();
                          auto* hud =
                              engine::SceneObject::Create("HUD")->AddComponent<UserInterface>();
                          hud->LevelNumber = i;
                          hud->PauseTimeScale = 0.25f;
                          hud->WinTimeScale = 0.5f;
                          hud->GameOverTimeScale = 0.75f;
                          // Runs after the defaults above, so a test can override them, and before
                          // the HUD's creation step.
                          if (configure) configure(*hud);
                        }});
    }
    harness_->SetScenes(std::move(scenes));
    harness_->LoadScene(start);
    // One step lets the HUD finish its creation and draw a first frame, so tests can click or
    // inspect at once.
    harness_->Step();
  }

  // Dereferences without a check, so it may be used only while a level is loaded; the menu has no
  // HUD.
  UserInterface& Hud() { return *UserInterface::Instance; }
  int ActiveIndex() { return engine::Scenes::GetActiveScene().buildIndex; }

  void ClickAt(const Rect& r) { harness_->Click(Centre(r).x, Centre(r).y); }

  /// The texture drawn into `rect` in the last frame, if any.
  std::optional<engine::DrawEntry> TextureAt(const std::string& name) {
    // The lookup is by name alone and returns the first match. Comparing the rectangle is left to
    // the caller.
    auto found = harness_->FindTexture(name);
    if (found.empty()) return std::nullopt;
    return found.front();
  }

  /// "completed" as the stored file has it (not the in-memory store), or -1 when absent.
  int StoredOnDisk(const std::string& key) {
    // Reads through a separate read-only connection, so it sees only what was really saved. A file
    // that cannot be opened, a failed query and an absent key all give -1.
    sqlite3* db = nullptr;
    const auto file = harness_->dataDir() / "prefs.sqlite";
    int value = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* statement = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &statement,
                             nullptr) == SQLITE_OK) {
        sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(statement) == SQLITE_ROW) value = sqlite3_column_int(statement, 0);
      }
      // Finalizing a null statement is harmless, so this also covers a failed prepare. The close
      // below likewise runs after a failed open, which can still leave a handle to release.
      sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
  }

  std::function<void(UserInterface&)> configure;
  std::unique_ptr<engine::testing::Harness> harness_;
};

TEST_F(HudTest, StartsPlayingWithThePauseButtonInTheTopRightCorner) {
  configure = [](UserInterface&) {
    // Starting from 0.1 shows that the HUD itself sets the scale to 1; otherwise the check could
    // pass on the default.
    engine::Time::SetTimeScale(0.1f);
  };  // before the HUD's creation step
  Build();
  EXPECT_EQ(Hud().Mode, InterfaceMode::Game);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::NeverSleep);
  auto pause = TextureAt("PauseButton");
  ASSERT_TRUE(pause);
  EXPECT_EQ(pause->rect, kPause);
  EXPECT_FALSE(TextureAt("MenuButton"));
  // The next-level button shares the play texture, and the left cup shares the frames of the right
  // one, being mirrored only when drawn.
  EXPECT_EQ(Hud().NextLevelButton, Hud().PlayButton);
  EXPECT_EQ(Hud().cup.size(), 3u);
  EXPECT_EQ(Hud().leftCup, Hud().cup);
}

TEST_F(HudTest, PauseMenuFreezesToItsScaleAndResumes) {
  Build();
  ClickAt(kPause);
  EXPECT_EQ(Hud().Mode, InterfaceMode::GameMenu);
  harness_->Step();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.25f);
  EXPECT_EQ(TextureAt("MenuButton")->rect, kLeft);
  EXPECT_EQ(TextureAt("RestartButton")->rect, kCentre);
  EXPECT_EQ(TextureAt("PlayButton")->rect, kRight);
  EXPECT_FALSE(TextureAt("PauseButton"));

  ClickAt(kRight);
  EXPECT_EQ(Hud().Mode, InterfaceMode::Game);
  // Checked without a further step: the click alone brings the scale back to 1.
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

// One click on one screen, with the build index that must be active afterwards.
struct LoadCase {
  const char* name;
  InterfaceMode mode;
  Rect button;
  int expectedIndex;
};

// Level 2 of 3 is used so that menu, restart and next lead to three different indexes: 0, 2 and 3.
TEST_F(HudTest, MenuRestartAndNextButtonsLoadTheirBuildIndexes) {
  const LoadCase cases[] = {
      {"pause menu: menu", InterfaceMode::GameMenu, kLeft, 0},
      {"pause menu: restart", InterfaceMode::GameMenu, kCentre, 2},
      {"win: menu", InterfaceMode::Win, kLeft, 0},
      {"win: restart", InterfaceMode::Win, kCentre, 2},
      {"win: next level", InterfaceMode::Win, kRight, 3},
      {"game over: menu", InterfaceMode::Loose, kLeft, 0},
      {"game over: restart", InterfaceMode::Loose, kCentre, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screens_test::ResetScreensStatics();
    Build(3, 2);
    // The reference turns false once its HUD is destroyed, which proves that a restart built a new
    // scene instead of resetting the old one.
    const engine::Ref<UserInterface> before = UserInterface::Instance;
    Hud().Mode = c.mode;
    // The new screen must be drawn before its buttons can be clicked; the step after the click
    // gives the load time to happen.
    harness_->Step();
    ClickAt(c.button);
    harness_->Step();
    EXPECT_EQ(ActiveIndex(), c.expectedIndex);
    if (c.expectedIndex != 0) {
      ASSERT_TRUE(UserInterface::Instance);
      EXPECT_FALSE(before) << "the old HUD went with its scene";
      EXPECT_EQ(Hud().LevelNumber, c.expectedIndex);
      EXPECT_EQ(Hud().Mode, InterfaceMode::Game);
    } else {
      EXPECT_FALSE(UserInterface::Instance) << "the menu has no HUD";
    }
  }
}

// With three levels and the menu there are four scenes, so level 3 would need index 4, which does
// not exist, and the button is left out. A garage scene brings the button back and is loaded by
// name.
TEST_F(HudTest, TheLastLevelOffersNoNextButtonAndAGarageSceneReplacesIt) {
  Build(3, 3);
  Hud().Mode = InterfaceMode::Win;
  harness_->Step();
  EXPECT_FALSE(TextureAt("PlayButton")) << "LevelNumber + 1 is the scene count";
  EXPECT_TRUE(TextureAt("RestartButton"));

  // Takes effect only through the Build that follows, as the loaded level was already configured.
  configure = [](UserInterface& hud) { hud.GarageScene = "Level1"; };
  Build(3, 3);
  Hud().Mode = InterfaceMode::Win;
  harness_->Step();
  ASSERT_TRUE(TextureAt("PlayButton"));
  ClickAt(kRight);
  harness_->Step();
  EXPECT_EQ(engine::Scenes::GetActiveScene().name, "Level1");
}

TEST_F(HudTest, WinAndGameOverScreensSetTheirScalesAndShowTheirText) {
  Build();
  Hud().Mode = InterfaceMode::Win;
  harness_->Step();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
  auto won = harness_->FindText("You won!");
  // Each text is drawn twice, shadow first, so index 1 is the text itself and index 0 the copy
  // shifted right by 3.84.
  ASSERT_EQ(won.size(), 2u) << "shadow and text";
  EXPECT_EQ(won[1].rect, Rect(0, 157.5f, 1280, 180));
  EXPECT_FLOAT_EQ(won[0].rect.x, 3.84f);
  EXPECT_FLOAT_EQ(won[1].fontSize, 60);

  Hud().Mode = InterfaceMode::Loose;
  harness_->Step();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.75f);
  EXPECT_EQ(harness_->FindText("Game Over!").size(), 2u);
  EXPECT_EQ(TextureAt("MenuButton")->rect, kLeft);
  EXPECT_EQ(TextureAt("RestartButton")->rect, kCentre);
  EXPECT_FALSE(TextureAt("PlayButton"));
}

// The margin of 11.25 is an eighth of the 90 unit. The top text starts that far left of the
// middle: 640 - 11.25 = 628.75.
TEST_F(HudTest, CommonInfoShowsTheCornerAndTopTexts) {
  Build();
  Hud().LeftUpText = "Shots: 3";
  Hud().CenterText = "Level 1";
  harness_->Step();
  auto left = harness_->FindText("Shots: 3");
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[1].rect, Rect(11.25f, 11.25f, 90, 90));
  EXPECT_EQ(left[1].alignment, engine::TextAnchor::MiddleLeft);
  auto top = harness_->FindText("Level 1");
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[1].rect, Rect(628.75f, 11.25f, 90, 90));
  EXPECT_EQ(top[1].alignment, engine::TextAnchor::MiddleCenter);
}

// Progress stored before the win, the level won, and the value expected afterwards, which is the
// greater of the two.
struct ProgressCase {
  int stored;  // -1: absent
  int level;
  int expected;
  bool written;
};

TEST_F(HudTest, CompletedOnlyGrowsAndIsWrittenOncePerChange) {
  const ProgressCase cases[] = {
      {-1, 3, 3, true}, {1, 3, 3, true}, {3, 3, 3, false}, {5, 2, 5, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("stored " + std::to_string(c.stored) + ", level " + std::to_string(c.level));
    screens_test::ResetScreensStatics();
    configure = [](UserInterface& hud) { hud.CompletedLevelStore = true; };
    Build(5, c.level);
    // Seeded after Build, which replaces the harness whose data directory holds the file. Saving
    // here puts the value on disk, so the disk check also holds for cases where winning writes
    // nothing.
    if (c.stored >= 0) {
      engine::Prefs::SetInt("completed", c.stored);
      ASSERT_TRUE(engine::Prefs::Save());
    }
    Hud().Mode = InterfaceMode::Win;
    harness_->Step();
    EXPECT_EQ(engine::Prefs::GetInt("completed"), c.expected);
    EXPECT_EQ(StoredOnDisk("completed"), c.expected);
    // Anything unsaved stays off the disk unless the win screen writes again.
    engine::Prefs::SetInt("probe", 1);
    harness_->Step(30);
    EXPECT_EQ(StoredOnDisk("probe"), -1) << "the win screen wrote the preferences again";
    EXPECT_EQ(engine::Prefs::GetInt("completed"), c.expected);
  }
}

TEST_F(HudTest, WinningAnEarlierLevelKeepsTheHigherProgress) {
  configure = [](UserInterface& hud) { hud.CompletedLevelStore = true; };
  Build(4, 3);
  Hud().Mode = InterfaceMode::Win;
  harness_->Step();
  ClickAt(kLeft);
  // Level 2 is loaded in the same harness; another Build would start with a new one, and the
  // progress of 3 would not be there to protect.
  engine::Scenes::LoadScene(2);
  harness_->Step();
  ASSERT_EQ(Hud().LevelNumber, 2);
  Hud().Mode = InterfaceMode::Win;
  harness_->Step();
  EXPECT_EQ(engine::Prefs::GetInt("completed"), 3);
}

TEST_F(HudTest, WithoutTheStoreFlagProgressIsNotTouched) {
  Build(3, 2);
  Hud().Mode = InterfaceMode::Win;
  harness_->Step(3);
  // HasKey tells an absent value from a stored 0, which GetInt alone might not.
  EXPECT_FALSE(engine::Prefs::HasKey("completed"));
}

// Content of banner.txt and the top edge the cup must then have.
struct CupCase {
  const char* banner;
  float top;
};

// The cup is 7.5 x 90 = 675 high. Without a banner its top is 720 - 675 = 45, flush with the
// bottom edge. With one it moves up by 112.5, or 1.25 units, to -67.5, so its top leaves the
// screen. The right cup starts at 1280 - 675 = 605.
TEST_F(HudTest, CupFillsBothBottomCornersWithTheLeftOneMirrored) {
  for (const CupCase& c : {CupCase{"false", 45}, CupCase{"true", -67.5f}}) {
    SCOPED_TRACE(c.banner);
    screens_test::ResetScreensStatics();
    Build(3, 1, screens_test::HudTextureNames(), c.banner);
    Hud().Mode = InterfaceMode::Win;
    harness_->Step();
    const auto frames = harness_->FindTexture("000");
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].rect, Rect(605, c.top, 675, 675));  // 7.5 units of 90
    EXPECT_FALSE(frames[0].flipX);
    EXPECT_EQ(frames[1].rect, Rect(0, c.top, 675, 675));
    EXPECT_TRUE(frames[1].flipX);
  }
}

TEST_F(HudTest, CupAnimatesByRealTimeAndHoldsItsLastFrame) {
  Build();
  Hud().Mode = InterfaceMode::Win;  // cupDelay 0: one frame per pass in which time moved on
  std::vector<std::string> shown;
  for (int i = 0; i < 5; ++i) {
    harness_->Step();
    const auto& entries = harness_->DrawList().entries();
    for (const auto& e : entries) {
      // Leaving out the mirrored copy records each frame once.
      if (e.textureName.starts_with("00") && !e.flipX) shown.push_back(e.textureName);
    }
  }
  // Three frames over five steps: the index stops at the last one instead of wrapping round.
  EXPECT_EQ(shown, (std::vector<std::string>{"000", "001", "002", "002", "002"}));

  Build();
  Hud().cupDelay = 1.0f;
  Hud().Mode = InterfaceMode::Win;
  harness_->Step();  // real time is still below the first second: no change yet
  const int first = Hud().currentCupTexture;
  harness_->StepSeconds(0.5);
  EXPECT_EQ(Hud().currentCupTexture, first);
  // Half a second is not enough, but 0.5 + 0.6 = 1.1 seconds passes the delay of 1 once, so the
  // frame advances by exactly one.
  harness_->StepSeconds(0.6);
  EXPECT_EQ(Hud().currentCupTexture, first + 1);
}

TEST_F(HudTest, NoCupWhenSwitchedOff) {
  // Set before the HUD's creation step, so the cup is off from the start.
  configure = [](UserInterface& hud) { hud.ShowCup = false; };
  Build();
  Hud().Mode = InterfaceMode::Win;
  harness_->Step();
  EXPECT_TRUE(harness_->FindTexture("000").empty());
}

TEST_F(HudTest, FireworksBurstOnTheWinScreenAndRemoveThemselves) {
  const auto salutTemplate = std::make_shared<engine::ObjectTemplate>("Salut", [] {
    auto* object = engine::SceneObject::Create("Salut");
    // The renderer is added first, so it is already on the object when SalutSprite arrives.
    object->AddComponent<engine::SpriteRenderer>();
    object->AddComponent<SalutSprite>();
    return object;
  });
  // Refers to a local of this test, so no level may be loaded after the test body ends, although
  // `configure` itself lives on in the fixture.
  configure = [&](UserInterface& hud) {
    hud.ShowFireworks = true;
    hud.salutTemplate = salutTemplate;
  };
  Build();
  // The frames can be written only now, because Build creates the content root. The load during
  // start-up ran without them, so LoadWinAnimations is called again by hand. The text file must
  // not count as a frame.
  for (const char* frame : {"s0", "s1"}) {
    screens_test::WritePng(
        harness_->contentRoot() / "Resources/Sprites/Salut" / (std::string(frame) + ".png"), 2, 2);
  }
  screens_test::WriteTextFile(harness_->contentRoot() / "Resources/Sprites/Salut/readme.txt",
                              "not a sprite");
  Hud().LoadWinAnimations();
  ASSERT_EQ(Hud().salut.size(), 2u);

  Hud().Mode = InterfaceMode::Win;
  int seen = 0;
  // A firework lives for several frames, so the set makes sure it is counted and checked once. An
  // address used again goes uncounted, which makes `seen` a lower bound.
  std::set<const SalutSprite*> counted;
  for (int frame = 0; frame < 120; ++frame) {  // two real seconds: four bursts of 0 to 4
    harness_->Step();
    for (auto* firework : engine::FindObjectsOfType<SalutSprite>()) {
      if (!counted.insert(firework).second) continue;
      ++seen;
      EXPECT_EQ(firework->sprites.size(), 2u);
      EXPECT_GE(firework->delay, 0.015f);
      EXPECT_LE(firework->delay, 0.03f);
    }
  }
  EXPECT_GT(seen, 0);
  for (auto* firework : engine::FindObjectsOfType<SalutSprite>()) {
    ASSERT_NE(firework->sceneObject().parent(), nullptr);
    // Fireworks hang under the camera and move with it, at a local depth of 1 or 2.
    EXPECT_EQ(firework->sceneObject().parent()->name(), "Main Camera");
    const float z = firework->transform().localPosition().z;
    EXPECT_TRUE(z == 1 || z == 2);
  }
  // Leaving the win screen ends the bursts. Two sprites at no more than 0.03 seconds each are over
  // well within 30 frames.
  Hud().Mode = InterfaceMode::Game;
  harness_->Step(30);
  EXPECT_TRUE(engine::FindObjectsOfType<SalutSprite>().empty())
      << "each firework plays once and goes";
}

// `to` and `timeScale` are read only when the level stays. In the rows that leave for the menu
// they are mere fillers.
struct BackCase {
  const char* name;
  InterfaceMode from;
  InterfaceMode to;  // when the level stays
  float timeScale;
  bool toMenu;
};

TEST_F(HudTest, BackKeyPausesResumesOrLeavesByMode) {
  const BackCase cases[] = {
      {"game pauses", InterfaceMode::Game, InterfaceMode::GameMenu, 0.25f, false},
      {"pause menu resumes", InterfaceMode::GameMenu, InterfaceMode::Game, 1.0f, false},
      {"win leaves", InterfaceMode::Win, InterfaceMode::Win, 0, true},
      {"game over leaves", InterfaceMode::Loose, InterfaceMode::Loose, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screens_test::ResetScreensStatics();
    Build();
    Hud().Mode = c.from;
    harness_->Step();
    harness_->PressKey(engine::KeyCode::Escape);
    harness_->Step();
    if (c.toMenu) {
      EXPECT_EQ(ActiveIndex(), 0);
    } else {
      EXPECT_EQ(ActiveIndex(), 1);
      EXPECT_EQ(Hud().Mode, c.to);
      // One more step lets the HUD apply the time scale of the mode it has just entered.
      harness_->Step();
      EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.timeScale);
    }
  }
}

// With a pause scale of 0 game time stands still, yet the HUD must keep drawing its buttons and
// hearing the key. The second press must restore 1, not the frozen value.
TEST_F(HudTest, BackKeyTwiceFreezesThenResumesAtNormalSpeed) {
  configure = [](UserInterface& hud) { hud.PauseTimeScale = 0; };
  Build();
  harness_->PressKey(engine::KeyCode::Escape);
  harness_->Step(2);
  EXPECT_EQ(Hud().Mode, InterfaceMode::GameMenu);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
  EXPECT_TRUE(TextureAt("RestartButton"));
  harness_->PressKey(engine::KeyCode::Escape);
  harness_->Step(2);
  EXPECT_EQ(Hud().Mode, InterfaceMode::Game);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

// MenuButton is the only button file left out. PauseButton loads before it; RestartButton and the
// cup frame exist on disk but stay unloaded, which shows that loading stops at the gap. The HUD
// still runs in game mode.
TEST_F(HudTest, AMissingTextureStopsLoadingAtItsName) {
  Build(3, 1, {"banner", "PlayButton", "PauseButton", "RestartButton", "000"});
  EXPECT_NE(Hud().PauseButton, nullptr);
  EXPECT_EQ(Hud().MenuButton, nullptr);
  EXPECT_EQ(Hud().RestartButton, nullptr) << "loaded after the missing one";
  EXPECT_TRUE(Hud().cup.empty()) << "the win animations are not loaded";
  EXPECT_TRUE(harness_->LogContains("MenuButton"));
  EXPECT_EQ(Hud().Mode, InterfaceMode::Game);
}

// No step lies between call and check, so the mode changes within the call itself. Loose also
// replaces an earlier Win, and repeating it leaves the mode as it is.
TEST_F(HudTest, WinAndLooseEnterTheirModeOnce) {
  Build();
  Hud().Win();
  EXPECT_EQ(Hud().Mode, InterfaceMode::Win);
  Hud().Loose();
  EXPECT_EQ(Hud().Mode, InterfaceMode::Loose);
  Hud().Loose();
  EXPECT_EQ(Hud().Mode, InterfaceMode::Loose);
}

}  // namespace
