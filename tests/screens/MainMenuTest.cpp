// The main menu through the harness: what its GUI passes draw, where, and what clicks and the
// back key do to its pages, the stored preferences and the scene that loads next.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ScreensTestContent.hpp"
#include "engine/assets/Resources.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Scenes.hpp"
#include "engine/gui/DrawList.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Prefs.hpp"
#include "engine/render/Texture2D.hpp"
#include "engine/testing/Harness.hpp"
#include "screens/Interface.hpp"
#include "screens/MainMenu.hpp"
#include "screens/MusicPlayer.hpp"
#include "screens/ScreensComponents.hpp"
#include "screens/SoundPlayer.hpp"
#include "support/DrawCoverage.hpp"
#include "support/RunProcess.hpp"
#include "support/TestFolder.hpp"

namespace {

using engine::Rect;
using engine::testing::Harness;

// The images that Open writes unless a test says otherwise. The menu stops loading at the first
// name it misses, so a test that wants whole pages needs them all. The eight level images limit
// what GiveLevels can hand out.
const std::vector<std::string> kMenuTextures = {
    "banner",        "LockedButton",   "CloseButton",    "MusicButtonOn",
    "SoundButtonOn", "MusicButtonOff", "SoundButtonOff", "BackButton",
    "OptionsButton", "LeftPlayPart",   "RightOnePart",   "RightOnePartBlank",
    "RightTwoPart",  "CenterPart",     "WFButton",       "BTButton",
    "ControlsTilt",  "ControlsLRTap",  "Level0",         "Level1",
    "Level2",        "Level3",         "Level4",         "Level5",
    "Level6",        "Level7"};

// Build indexes of the test's scene list: the menu, three levels, the two multiplayer scenes.
constexpr int kMenuIndex = 0;

// What Open writes or sets around the menu scene. The default platform is one that can be closed,
// so the close button is drawn and the back key can quit unless a test picks iOS.
struct MenuOptions {
  engine::RuntimePlatform platform = engine::RuntimePlatform::Android;
  bool banner = false;
  std::vector<std::string> textures = kMenuTextures;
};

class MainMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screens_test::ResetScreensStatics();
    // The static pointer outlives the scene, so it would still name the menu of an earlier test if
    // it were not cleared.
    MainMenu::instace = nullptr;
    harness_ = std::make_unique<Harness>();
  }

  void TearDown() override {
    // The harness goes first, so anything that the scene's end still writes to the statics is
    // cleared by the lines after it. The fixture would otherwise destroy it only after TearDown.
    harness_.reset();
    screens_test::ResetScreensStatics();
    MainMenu::instace = nullptr;
  }

  // Writes the content, opens the menu scene and runs its first frame. `configure` sets the
  // scene values before the menu's creation step, as a scene file would.
  MainMenu& Open(const std::function<void(MainMenu&)>& configure = {},
                 const MenuOptions& options = {}) {
    // The assets and the platform have to be in place before LoadScene, because the menu reads
    // them as it starts. The returned reference holds only until another scene replaces the menu.
    const auto& root = harness_->contentRoot();
    screens_test::WriteUiTextures(root, options.textures);
    screens_test::WriteTextFile(root / "Resources/banner.txt", options.banner ? "true" : "false");
    screens_test::WriteTextFile(root / "Resources/defaultlanguage.txt", "English\n");
    screens_test::WriteTextFile(root / "Resources/loc.xml",
                                "<body><Languages><English tag=\"en\"/></Languages><Text>"
                                "<Line text=\"Play\"><en>Play</en></Line>"
                                "<Line text=\"Single player\"><en>Single player</en></Line>"
                                "<Line text=\"Multiplayer\"><en>Multiplayer</en></Line>"
                                "<Line text=\"Loading...\"><en>Loading...</en></Line>"
                                "</Text></body>");
    engine::Application::SetPlatform(options.platform);
    auto empty = [] {};
    // Positions in this list are the build indexes. The menu takes 0, so level i is looked for at
    // index i + 1 and Level2 is scene 3. The two network scenes have indexes 5 and 6, which means
    // that grid levels 4 and 5 also find a scene and level 6 is the first without one.
    harness_->SetScenes({{"Menu",
                          {},
                          [configure] {
                            auto* object = engine::SceneObject::Create("Menu");
                            // Added before the menu, so the source that the music switch works on
                            // is already on the object.
                            object->AddComponent<engine::AudioSource>();
                            auto* menu = object->AddComponent<MainMenu>();
                            if (configure) configure(*menu);
                          }},
                         {"Level0", {}, empty},
                         {"Level1", {}, empty},
                         {"Level2", {}, empty},
                         {"Level3", {}, empty},
                         {"BTNetworkLoader", {}, empty},
                         {"WFNetworkLoader", {}, empty}});
    harness_->LoadScene(kMenuIndex);
    harness_->Step();
    return *MainMenu::Instance();
  }

  // Level images in level order, from the user-interface textures written by Open.
  static void GiveLevels(MainMenu& menu, int count) {
    // This is called from `configure`, before the menu's own creation step. `count` may be at most
    // 8 with the default images, because GetTexture throws for a name that is not in the table.
    Interface::EnsureInitialized();
    menu.Levels.clear();
    for (int i = 0; i < count; ++i)
      menu.Levels.push_back(Interface::GetTexture("Level" + std::to_string(i)));
  }

  // Where the last frame drew the texture `name`; fails the test unless it is drawn once.
  Rect Drawn(const std::string& name) const {
    const auto found = harness_->FindTexture(name);
    EXPECT_EQ(found.size(), 1u) << name;
    // The expectation above fails the test without leaving the function, so an empty rectangle is
    // returned here; `front()` on an empty vector would be undefined.
    return found.empty() ? Rect{} : found.front().rect;
  }
  bool IsDrawn(const std::string& name) const { return !harness_->FindTexture(name).empty(); }

  void ClickAt(const Rect& r) {
    // `r` may refer to a member of the menu, which this click can destroy by starting another
    // scene, so it is not read again after this line.
    harness_->Click(r.x + r.width / 2, r.y + r.height / 2);
    harness_->Step();  // the page chosen by the click draws in this frame
  }
  void ClickTexture(const std::string& name) { ClickAt(Drawn(name)); }

  int ActiveScene() const { return engine::Scenes::GetActiveScene().buildIndex; }

  // Whether the stored value reached the file: reopening the store drops what was never saved.
  static bool KeyInStorage(std::string_view key) {
    // Reopening throws away values that were not saved, so this check belongs at the end of a
    // test. The path is copied first, because Open is about to replace the store it came from.
    const auto file = engine::Prefs::file();
    if (!engine::Prefs::Open(file)) return false;
    return engine::Prefs::HasKey(key);
  }

  std::unique_ptr<Harness> harness_;
};

// Compares field by field with a tolerance of a few units in the last place, so a failure names
// the field that is off.
void ExpectRect(const Rect& actual, const Rect& expected) {
  EXPECT_FLOAT_EQ(actual.x, expected.x);
  EXPECT_FLOAT_EQ(actual.y, expected.y);
  EXPECT_FLOAT_EQ(actual.width, expected.width);
  EXPECT_FLOAT_EQ(actual.height, expected.height);
}

// --- Level grid ------------------------------------------------------------------------------

struct GridCase {
  const char* name;
  bool banner;
  float sizeCoeff;
  int columns;
  int rows;
  int levels;
  // One rectangle per level in level order. The test reads entries 0 to `levels` - 1, so the list
  // must not be shorter than `levels`.
  std::vector<Rect> expected;
};

// gtest finds this through the argument's type and shows the name in place of the raw bytes of the
// case.
void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

class LevelGridTest : public MainMenuTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(LevelGridTest, ButtonsSitOnTheCentredGrid) {
  const GridCase& c = GetParam();
  auto& menu = Open(
      [&](MainMenu& m) {
        m.LevelChange = true;
        m.LevelButtonSizeCoeff = c.sizeCoeff;
        m.LevelChooseColumns = c.columns;
        m.LevelChooseRows = c.rows;
        GiveLevels(m, c.levels);
      },
      {.banner = c.banner});
  // The page is set directly and not by a click, so a further frame is needed before its buttons
  // are drawn and can be looked up.
  menu.Mode = InterfaceMode::LevelSelect;
  harness_->Step();
  for (int i = 0; i < c.levels; ++i) {
    SCOPED_TRACE("level " + std::to_string(i));
    ExpectRect(Drawn("Level" + std::to_string(i)), c.expected[static_cast<std::size_t>(i)]);
  }
}

// A cell is the button plus half a unit, and the gap after the last cell counts too: three columns
// take 3 * 135 = 405, so the first starts at (1280 - 405) / 2 = 437.5, and one row at (720 - 135)
// / 2 = 292.5. The row count only sets where the grid starts; a fourth level wraps to 292.5 + 135
// = 427.5. Double-size buttons keep the gap of 45, giving (1280 - 450) / 2 = 415.
INSTANTIATE_TEST_SUITE_P(
    Layouts, LevelGridTest,
    ::testing::Values(
        // 1280 x 720, unit 90: three columns centred, a fourth level continues below.
        GridCase{"Defaults",
                 false,
                 1,
                 3,
                 1,
                 4,
                 {{437.5f, 292.5f, 90, 90},
                  {572.5f, 292.5f, 90, 90},
                  {707.5f, 292.5f, 90, 90},
                  {437.5f, 427.5f, 90, 90}}},
        // Double-size buttons on a 2 x 2 grid: pitch 180 + 45.
        GridCase{"LargeTwoByTwo",
                 false,
                 2,
                 2,
                 2,
                 3,
                 {{415, 135, 180, 180}, {640, 135, 180, 180}, {415, 360, 180, 180}}},
        // The banner strip (112.5 high) moves the vertical centre up to half of 607.5.
        GridCase{"AboveBanner",
                 true,
                 1,
                 3,
                 1,
                 2,
                 {{437.5f, 236.25f, 90, 90}, {572.5f, 236.25f, 90, 90}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainMenuTest, StoredProgressLocksTheLaterLevelsAndTheyIgnoreClicks) {
  // Written before the menu exists. The stored 2 opens levels 0, 1 and 2, so the level with that
  // number is the last open one and levels 3 and 4 are locked.
  engine::Prefs::SetInt("completed", 2);
  auto& menu = Open([](MainMenu& m) {
    m.LevelChange = true;
    m.LockedLevels = true;
    GiveLevels(m, 5);
  });
  menu.Mode = InterfaceMode::LevelSelect;
  harness_->Step();
  for (const char* open : {"Level0", "Level1", "Level2"}) EXPECT_TRUE(IsDrawn(open)) << open;
  EXPECT_FALSE(IsDrawn("Level3"));
  EXPECT_FALSE(IsDrawn("Level4"));
  const auto locked = harness_->FindTexture("LockedButton");
  ASSERT_EQ(locked.size(), 2u);
  // Locked levels keep their places in the grid; only the image changes. The two entries come in
  // the order in which they were drawn, level 3 before level 4.
  ExpectRect(locked[0].rect, menu.levelsRects[3]);
  ExpectRect(locked[1].rect, menu.levelsRects[4]);

  ClickAt(menu.levelsRects[3]);
  // A level loads in the background, so a few frames are run to show that the click was ignored
  // and not merely late.
  harness_->Step(3);
  EXPECT_FALSE(engine::Scenes::IsLoading());
  EXPECT_EQ(ActiveScene(), kMenuIndex);
  EXPECT_EQ(menu.Mode, InterfaceMode::LevelSelect);

  // Level 2 is open: it is the scene with build index 3, loaded in the background.
  ClickAt(menu.levelsRects[2]);
  ASSERT_TRUE(harness_->StepUntil([&] { return ActiveScene() != kMenuIndex; }, 5));
  // The menu was destroyed with its scene, so from here on `menu` must not be used and only the
  // active scene is asked.
  EXPECT_EQ(ActiveScene(), 3);
}

TEST_F(MainMenuTest, FirstStartWithLockedLevelsStoresProgressZeroAtOnce) {
  auto& menu = Open([](MainMenu& m) {
    m.LockedLevels = true;
    m.LevelChange = true;
    GiveLevels(m, 3);
  });
  // The default of -1 tells a stored 0 from no value at all.
  EXPECT_EQ(engine::Prefs::GetInt("completed", -1), 0);
  menu.Mode = InterfaceMode::LevelSelect;
  harness_->Step();
  EXPECT_TRUE(IsDrawn("Level0"));
  EXPECT_EQ(harness_->FindTexture("LockedButton").size(), 2u);
  // This comes last because it reopens the store. It shows that the new value was saved at once,
  // unlike the settings switches, which are only set in memory.
  EXPECT_TRUE(KeyInStorage("completed"));
}

TEST_F(MainMenuTest, WithoutLockedLevelsNoProgressIsCreated) {
  Open([](MainMenu& m) { GiveLevels(m, 3); });
  EXPECT_FALSE(engine::Prefs::HasKey("completed"));
}

// --- Start page ------------------------------------------------------------------------------

TEST_F(MainMenuTest, PlayStartsLevelZeroWithoutTheGridAndShowsLoadingMeanwhile) {
  auto& menu = Open([](MainMenu& m) { GiveLevels(m, 3); });
  EXPECT_EQ(menu.Mode, InterfaceMode::MainMenu);
  // Copied, because the menu and its rectangles are gone after the Step below.
  const Rect play = menu.onePlayerRect;
  // ClickAt is not used here: its extra Step would already finish the load, and the state in
  // between could not be checked.
  harness_->Click(play.x + play.width / 2, play.y + play.height / 2);
  // The load is asynchronous: the next frame shows "Loading..." in place of the page, and the
  // level takes over at its end.
  ASSERT_TRUE(engine::Scenes::IsLoading());
  EXPECT_EQ(ActiveScene(), kMenuIndex);
  // The menu is gone after the next frame, which ends with the level's load.
  const Rect loadingRect = menu.loadingRect;
  harness_->Step();
  const auto loading = harness_->FindText("Loading...");
  ASSERT_EQ(loading.size(), 2u) << "shadow and text";
  // 1280 x 720, m = 720: half of m wide, centred, its top at 55/60 of the height less 1.5 eighths
  // of m and half a unit.
  ExpectRect(loading[1].rect, {460, 480, 360, 90});
  // The top in numbers: 55/60 of 720 is 660, less 1.5 * 90 = 135 and less 45 gives 480. The left
  // edge is (1280 - 360) / 2 = 460.
  ExpectRect(loadingRect, {460, 480, 360, 90});
  EXPECT_FALSE(IsDrawn("OptionsButton"));
  EXPECT_EQ(ActiveScene(), 1);
  // The content has no sound called "click", so each attempt to play it leaves this line in the
  // log. The tests use the line to tell whether a button makes the sound.
  EXPECT_FALSE(harness_->LogContains("No sound founded: click"));  // play does not click
}

TEST_F(MainMenuTest, ALevelWhoseSceneIsNotThereYetIsLockedUntilItArrives) {
  // Seven scenes: the grid's levels 0..5 have theirs (indexes 1..6); 6 and 7 would come with a
  // content package.
  auto& menu = Open([](MainMenu& m) {
    m.LevelChange = true;
    // Eight levels need the build indexes 1 to 8, but the list ends at 6. Levels 6 and 7 are
    // therefore locked although this menu does not lock levels by progress.
    GiveLevels(m, 8);
  });
  menu.Mode = InterfaceMode::LevelSelect;
  harness_->Step();
  EXPECT_TRUE(IsDrawn("Level5"));
  EXPECT_FALSE(IsDrawn("Level6"));
  ASSERT_EQ(harness_->FindTexture("LockedButton").size(), 2u);
  ClickAt(menu.levelsRects[6]);
  harness_->Step(3);
  EXPECT_FALSE(engine::Scenes::IsLoading());
  // The click must not even try to load the scene; an attempt with a bad index would show up in
  // the log.
  EXPECT_FALSE(harness_->LogContains("couldn't be loaded"));

  // The new scene is appended with build index 7, which is the one level 6 looks for (6 + 1).
  // Level 7 would need index 8 and stays locked.
  engine::Scenes::AddScenes({{"PackageLevel", {}, [] {}}});
  // One more frame is enough: whether a level's scene exists is asked again while the menu is
  // open, not just when it is created.
  harness_->Step();
  EXPECT_TRUE(IsDrawn("Level6"));
  EXPECT_EQ(harness_->FindTexture("LockedButton").size(), 1u);
  ClickAt(menu.levelsRects[6]);
  ASSERT_TRUE(harness_->StepUntil([&] { return ActiveScene() != kMenuIndex; }, 5));
  EXPECT_EQ(engine::Scenes::GetActiveScene().name, "PackageLevel");
}

TEST_F(MainMenuTest, PlayOpensTheGridWithLevelChange) {
  auto& menu = Open([](MainMenu& m) {
    m.LevelChange = true;
    GiveLevels(m, 3);
  });
  // With `LevelChange` set, play only turns the page, so the menu stays alive and `menu` can still
  // be used afterwards.
  ClickAt(menu.onePlayerRect);
  EXPECT_EQ(menu.Mode, InterfaceMode::LevelSelect);
  EXPECT_FALSE(engine::Scenes::IsLoading());
  EXPECT_TRUE(IsDrawn("Level0"));
  // The grid's back button returns to the start page, with a click.
  ClickTexture("BackButton");
  EXPECT_EQ(menu.Mode, InterfaceMode::MainMenu);
  EXPECT_TRUE(harness_->LogContains("No sound founded: click"));
}

struct MultiplayerCase {
  const char* name;
  bool bt;
  bool wf;
  const char* playLabel;
  const char* playEnd;  // the right part of the play button
  bool multiplayerButton;
};

void PrintTo(const MultiplayerCase& c, std::ostream* os) { *os << c.name; }

class MultiplayerChoiceTest : public MainMenuTest,
                              public ::testing::WithParamInterface<MultiplayerCase> {};

TEST_P(MultiplayerChoiceTest, PlayButtonAndMultiplayerButtonFollowTheOfferedModes) {
  const auto& c = GetParam();
  auto& menu = Open([&](MainMenu& m) {
    m.BTMultiplayer = c.bt;
    m.WFMultiplayer = c.wf;
  });
  EXPECT_FALSE(harness_->FindText(c.playLabel).empty());
  EXPECT_TRUE(IsDrawn(c.playEnd));
  EXPECT_EQ(!harness_->FindText("Multiplayer").empty(), c.multiplayerButton);
  // This image is the right end of the multiplayer button, so it has to come and go together with
  // that button's text.
  EXPECT_EQ(IsDrawn("RightTwoPart"), c.multiplayerButton);
  if (c.multiplayerButton) {
    // Both buttons sit round the middle: 1.5 units high, a quarter unit apart.
    ExpectRect(menu.onePlayerRect, {460, 247.5f, 360, 135});
    ExpectRect(menu.twoPlayerRect, {424, 405, 337.5f, 135});
  } else {
    // Alone, the play button has its top 2 units above the bottom of the screen: 720 - 180 = 540.
    ExpectRect(menu.onePlayerRect, {460, 540, 360, 135});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, MultiplayerChoiceTest,
    ::testing::Values(MultiplayerCase{"None", false, false, "Play", "RightOnePartBlank", false},
                      MultiplayerCase{"WFOnly", false, true, "Single player", "RightOnePart", true},
                      MultiplayerCase{"Both", true, true, "Single player", "RightOnePart", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainMenuTest, OneOfferedModeLoadsItsSceneAtOnce) {
  auto& menu = Open([](MainMenu& m) { m.WFMultiplayer = true; });
  // With one mode on offer there is no page to choose from. The network scene is active as soon as
  // the click returns, whereas a level is still loading at that point.
  harness_->Click(menu.twoPlayerRect.x + 10, menu.twoPlayerRect.y + 10);
  EXPECT_EQ(engine::Scenes::GetActiveScene().name, "WFNetworkLoader");
  EXPECT_FALSE(harness_->LogContains("No sound founded: click"));
}

TEST_F(MainMenuTest, BothModesOpenTheChoiceWhoseButtonsLoadTheirScenes) {
  auto& menu = Open([](MainMenu& m) {
    m.BTMultiplayer = true;
    m.WFMultiplayer = true;
  });
  // With two modes the same button opens a page instead of a scene. ClickAt runs the frame that
  // draws it, so the two images can be looked up at once.
  ClickAt(menu.twoPlayerRect);
  ASSERT_EQ(menu.Mode, InterfaceMode::MultiplayerSelect);
  EXPECT_TRUE(harness_->LogContains("No sound founded: click"));
  // Placed on the whole screen: W / 2 - 2.25 units and W / 2 + 0.25 units, 2 units square.
  ExpectRect(Drawn("BTButton"), {437.5f, 270, 180, 180});
  // In numbers, with a unit of 90: 640 - 202.5 = 437.5 for the left button, 640 + 22.5 = 662.5 for
  // the right one, and (720 - 180) / 2 = 270 for both tops.
  ExpectRect(Drawn("WFButton"), {662.5f, 270, 180, 180});
  ClickTexture("BTButton");
  EXPECT_EQ(engine::Scenes::GetActiveScene().name, "BTNetworkLoader");
}

TEST_F(MainMenuTest, CloseButtonQuitsExceptOnIos) {
  Open();
  // One unit square, 10 away from the top and right edges: 1280 - 90 - 10 = 1180.
  ExpectRect(Drawn("CloseButton"), {1180, 10, 90, 90});
  ClickTexture("CloseButton");
  // Quitting only sets a flag that the test can read, so the harness and the test process go on.
  EXPECT_TRUE(engine::Application::quitRequested());
}

// --- Settings page ---------------------------------------------------------------------------

struct ToggleCase {
  const char* name;
  const char* onTexture;
  const char* offTexture;
  const char* pref;
  // A function and not a value, because the cases are built before any test runs, while the switch
  // has to be read at the moment of each check.
  std::function<bool()> flag;
};

void PrintTo(const ToggleCase& c, std::ostream* os) { *os << c.name; }

class SettingsToggleTest : public MainMenuTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(SettingsToggleTest, ClickFlipsTheSwitchAndStoresItWithoutWriting) {
  const auto& c = GetParam();
  // The controls button is drawn only with this choice turned on. The music and sound cases do not
  // depend on it.
  auto& menu = Open([](MainMenu& m) { m.ControlsChoice = true; });
  ClickTexture("OptionsButton");
  ASSERT_EQ(menu.Mode, InterfaceMode::Settings);
  // A fresh installation: music, sound effects and tilt controls are on.
  ASSERT_TRUE(c.flag());
  // Kept because this image disappears after the click; its counterpart must appear in the same
  // place, and the second click goes there too.
  const Rect button = Drawn(c.onTexture);
  ClickAt(button);
  EXPECT_FALSE(c.flag());
  // The default of -1 separates a stored 0 from a missing value, so this fails if the click
  // changes the flag but stores nothing.
  EXPECT_EQ(engine::Prefs::GetInt(c.pref, -1), 0);
  ExpectRect(Drawn(c.offTexture), button);
  EXPECT_FALSE(IsDrawn(c.onTexture));
  ClickAt(button);
  EXPECT_TRUE(c.flag());
  EXPECT_EQ(engine::Prefs::GetInt(c.pref, -1), 1);
  EXPECT_FALSE(KeyInStorage(c.pref));  // stored, but not forced to storage
}

INSTANTIATE_TEST_SUITE_P(
    Switches, SettingsToggleTest,
    ::testing::Values(ToggleCase{"Music", "MusicButtonOn", "MusicButtonOff", "MusicPlayer",
                                 [] { return MusicPlayer::Enabled; }},
                      ToggleCase{"Sound", "SoundButtonOn", "SoundButtonOff", "SoundPlayer",
                                 [] { return SoundPlayer::Enabled; }},
                      ToggleCase{"Controls", "ControlsTilt", "ControlsLRTap", "UseAccelerometer",
                                 [] { return Interface::UseAccelerometer; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainMenuTest, SettingsButtonsSitOnTheNamedRectangles) {
  auto& menu = Open([](MainMenu& m) { m.ControlsChoice = true; });
  ClickTexture("OptionsButton");
  // Music starts 2 units left of the centre, 640 - 180 = 460, and sound 1 unit right of it, 640 +
  // 90 = 730, both centred in height at (720 - 90) / 2 = 315. The controls button is 2.5 units
  // square and centred: (1280 - 225) / 2 = 527.5.
  ExpectRect(Drawn("MusicButtonOn"), {460, 315, 90, 90});
  ExpectRect(Drawn("SoundButtonOn"), {730, 315, 90, 90});
  ExpectRect(Drawn("ControlsTilt"), {527.5f, 472.5f, 225, 225});
  ExpectRect(menu.controlsButton, {527.5f, 472.5f, 225, 225});
}

TEST_F(MainMenuTest, MusicToggleSwitchesTheMenusAudioSource) {
  auto& menu = Open();
  menu.Mode = InterfaceMode::Settings;
  harness_->Step();
  // The source sits on the menu's own object, so the pointer stays valid while the page changes.
  // The test looks at the component because the flag alone would not show that the music is really
  // switched off.
  auto* source = menu.GetComponent<engine::AudioSource>();
  ClickTexture("MusicButtonOn");
  EXPECT_FALSE(source->enabled());
  ClickTexture("MusicButtonOff");
  EXPECT_TRUE(source->enabled());
}

TEST_F(MainMenuTest, SoundToggleClicksWhenSwitchingOffButNotWhenSwitchingOn) {
  auto& menu = Open();
  menu.Mode = InterfaceMode::Settings;
  harness_->Step();
  // Cleared before each click, so a line found afterwards can only come from that click.
  harness_->ClearLog();
  ClickTexture("SoundButtonOn");
  EXPECT_TRUE(harness_->LogContains("No sound founded: click"));
  harness_->ClearLog();
  // The results fit a click sound that is asked for before the switch flips: going off it is still
  // allowed, going on it is still muted.
  ClickTexture("SoundButtonOff");
  EXPECT_FALSE(harness_->LogContains("No sound founded: click"));
}

TEST_F(MainMenuTest, StoredSwitchesAreReadOnCreation) {
  // All three values are stored before Open, since the menu reads them once as it is created and
  // later changes to the store would not reach the flags.
  engine::Prefs::SetInt("MusicPlayer", 0);
  engine::Prefs::SetInt("SoundPlayer", 0);
  engine::Prefs::SetInt("UseAccelerometer", 0);
  auto& menu = Open([](MainMenu& m) { m.ControlsChoice = true; });
  EXPECT_FALSE(MusicPlayer::Enabled);
  EXPECT_FALSE(SoundPlayer::Enabled);
  EXPECT_FALSE(Interface::UseAccelerometer);
  menu.Mode = InterfaceMode::Settings;
  harness_->Step();
  for (const char* off : {"MusicButtonOff", "SoundButtonOff", "ControlsLRTap"})
    EXPECT_TRUE(IsDrawn(off)) << off;
}

TEST_F(MainMenuTest, WithoutMusicTheSoundButtonMovesToTheCentre) {
  // Set after the reset in SetUp and before Open. The reset in TearDown keeps it from reaching the
  // next test.
  MusicPlayer::IsAvailable = false;
  engine::Prefs::SetInt("MusicPlayer", 0);
  auto& menu = Open();
  EXPECT_TRUE(MusicPlayer::Enabled);  // the stored switch is not read where there is no music
  menu.Mode = InterfaceMode::Settings;
  harness_->Step();
  EXPECT_FALSE(IsDrawn("MusicButtonOn"));
  EXPECT_FALSE(IsDrawn("MusicButtonOff"));
  EXPECT_FALSE(IsDrawn("ControlsTilt"));  // no controls choice in this scene
  // With no music button beside it the sound button is centred: (1280 - 90) / 2 = 595 instead of
  // 730.
  ExpectRect(Drawn("SoundButtonOn"), {595, 315, 90, 90});
  ClickTexture("SoundButtonOn");
  EXPECT_EQ(engine::Prefs::GetInt("MusicPlayer", -1), 0);  // not written either
  EXPECT_EQ(engine::Prefs::GetInt("SoundPlayer", -1), 0);
}

// --- Back key --------------------------------------------------------------------------------

struct BackKeyCase {
  const char* name;
  engine::RuntimePlatform platform;
  // The page on which the key is pressed. `after` is the page expected two frames later, and
  // `quits` says whether the key asked the game to end.
  InterfaceMode page;
  InterfaceMode after;
  bool quits;
};

void PrintTo(const BackKeyCase& c, std::ostream* os) { *os << c.name; }

class BackKeyTest : public MainMenuTest, public ::testing::WithParamInterface<BackKeyCase> {};

TEST_P(BackKeyTest, BackKeyLeavesSettingsOrQuits) {
  const auto& c = GetParam();
  auto& menu = Open([](MainMenu& m) { GiveLevels(m, 2); }, {.platform = c.platform});
  // Set directly, so that pages can be tested without the clicks that lead to them. The Step lets
  // the menu run a frame on that page before the key arrives.
  menu.Mode = c.page;
  harness_->Step();
  harness_->PressKey(engine::KeyCode::Escape);
  harness_->Step(2);
  EXPECT_EQ(menu.Mode, c.after);
  EXPECT_EQ(engine::Application::quitRequested(), c.quits);
}

using engine::RuntimePlatform;
// From the settings the key returns to the start page on both platforms. On the other pages listed
// it asks to quit and leaves the page as it is, so the level grid does not go back to the start
// page. On iOS it does nothing there.
INSTANTIATE_TEST_SUITE_P(
    Pages, BackKeyTest,
    ::testing::Values(BackKeyCase{"SettingsAndroid", RuntimePlatform::Android,
                                  InterfaceMode::Settings, InterfaceMode::MainMenu, false},
                      BackKeyCase{"SettingsIos", RuntimePlatform::IPhonePlayer,
                                  InterfaceMode::Settings, InterfaceMode::MainMenu, false},
                      BackKeyCase{"StartAndroid", RuntimePlatform::Android, InterfaceMode::MainMenu,
                                  InterfaceMode::MainMenu, true},
                      BackKeyCase{"StartIos", RuntimePlatform::IPhonePlayer,
                                  InterfaceMode::MainMenu, InterfaceMode::MainMenu, false},
                      BackKeyCase{"GridAndroid", RuntimePlatform::Android,
                                  InterfaceMode::LevelSelect, InterfaceMode::LevelSelect, true},
                      BackKeyCase{"GridIos", RuntimePlatform::IPhonePlayer,
                                  InterfaceMode::LevelSelect, InterfaceMode::LevelSelect, false},
                      BackKeyCase{"NetworkDesktop", RuntimePlatform::LinuxPlayer,
                                  InterfaceMode::MultiplayerSelect,
                                  InterfaceMode::MultiplayerSelect, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainMenuTest, IosDrawsNoCloseButton) {
  Open({}, {.platform = RuntimePlatform::IPhonePlayer});
  EXPECT_FALSE(IsDrawn("CloseButton"));
  // Shows that the page was drawn at all; otherwise the missing close button could simply mean an
  // empty frame.
  EXPECT_TRUE(IsDrawn("OptionsButton"));
}

// --- Images ----------------------------------------------------------------------------------

TEST_F(MainMenuTest, AMissingTextureStopsLoadingAtThatName) {
  MenuOptions options;
  // Changes only this test's copy of the list. The file for this one name is then never written.
  std::erase(options.textures, std::string("MusicButtonOn"));
  auto& menu = Open({}, options);
  // The images are fetched in a fixed order, and a missing name ends the loading without stopping
  // the menu. What came before it is set, and what comes after it stays null although its file
  // exists.
  EXPECT_TRUE(menu.LockedButton);
  EXPECT_TRUE(menu.CloseButton);
  EXPECT_FALSE(menu.MusicButtonOn);
  EXPECT_FALSE(menu.BackButton);  // present, but after the missing one
  EXPECT_FALSE(menu.ArrowsButton);
  EXPECT_TRUE(harness_->LogContains("MusicButtonOn"));
  // The menu still runs: the close button is there and works.
  ClickTexture("CloseButton");
  EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(MainMenuTest, BackgroundAndTitleAreStretchedOverTheirAreas) {
  auto& menu = Open([](MainMenu& m) {
    Interface::EnsureInitialized();
    // The level images are used here only because they can be told apart by name in the draw list.
    m.MainMenuBackground = Interface::GetTexture("Level0");
    m.MainMenuTitle = Interface::GetTexture("Level1");
  });
  ExpectRect(Drawn("Level0"), {0, 0, 1280, 720});
  // The title starts half a unit from the left and runs to the right edge, 1280 - 45 = 1235. It
  // ends 2 units above the bottom, at 720 - 180 = 540, which is where a lone play button begins.
  ExpectRect(Drawn("Level1"), {45, 0, 1235, 540});
  ExpectRect(menu.titleScreen, {45, 0, 1235, 540});
  // Drawn first, below the page.
  EXPECT_EQ(harness_->DrawList().entries().front().textureName, "Level0");
}

// --- Scene file ------------------------------------------------------------------------------

// Writes the menu's scene file with these MainMenu fields (JSON text) and loads it; the error
// text when the file is refused.
std::optional<std::string> LoadMenuFile(Harness& harness, const std::string& fields) {
  // The loader needs the registration to turn the type name "MainMenu" into a component. The test
  // of bad values calls this once per case, so registering again has to be harmless.
  RegisterScreensComponents();
  const auto file = harness.contentRoot() / "scenes/Menu.json";
  // `fields` is pasted in as it stands, so it has to be a complete JSON object with its own
  // braces.
  screens_test::WriteTextFile(
      file, R"({"objects": [{"name": "Menu", "components": [{"type": "MainMenu", "fields": )" +
                fields + "}]}]}");
  harness.SetScenes({{"Menu", file, {}}});
  // Loads at once and hands back the error, so the caller can check the outcome without stepping
  // through a background load.
  return engine::Scenes::LoadSceneNow(0);
}

TEST_F(MainMenuTest, SceneFileNamesImagesByUiNameOrResourcePath) {
  screens_test::WriteUiTextures(harness_->contentRoot(), kMenuTextures);
  // The size of 8 is how the test recognises this image later through its width.
  screens_test::WritePng(harness_->contentRoot() / "Resources/Images/Levels/Far.png", 8, 8);
  const auto error = LoadMenuFile(*harness_, R"({"LevelChange": true, "LevelChooseColumns": 2,
      "MainMenuBackground": "Images/Levels/Far", "Levels": ["Level0", "Images/Levels/Far", "NoSuchImage"]})");
  ASSERT_FALSE(error) << *error;
  harness_->Step();
  auto* menu = MainMenu::Instance();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->Levels.size(), 3u);
  // A plain name is looked up in the user-interface table, so it gives the same texture object as
  // GetTexture. A name with folders is taken as a resource path.
  EXPECT_EQ(menu->Levels[0], Interface::GetTexture("Level0"));
  ASSERT_TRUE(menu->Levels[1]);
  EXPECT_EQ(menu->Levels[1]->width(), 8);
  // Both fields name the same path and must share one texture instead of loading it twice.
  EXPECT_EQ(menu->MainMenuBackground, menu->Levels[1]);
  // A name that cannot be found is logged and leaves an empty entry; it does not make the whole
  // file fail as a value of the wrong type does.
  EXPECT_FALSE(menu->Levels[2]);  // its button draws empty
  EXPECT_TRUE(harness_->LogContains("MainMenu: no texture \"NoSuchImage\""));
  EXPECT_EQ(menu->LevelChooseColumns, 2);
  ASSERT_EQ(menu->levelsRects.size(), 3u);  // the empty one keeps its place in the grid
}

TEST_F(MainMenuTest, SceneFileWithBadMenuValuesIsRefusedByName) {
  // Each pair holds the fields and the quoted name that the error has to contain. The cases cover
  // text for a list, numbers in a list of names, text for a switch, a fraction for a whole number,
  // a number for an image name, and a field that does not exist.
  const std::vector<std::pair<std::string, std::string>> bad = {
      {R"({"Levels": "Level0"})", "\"Levels\""},
      {R"({"Levels": [1, 2]})", "\"Levels\""},
      {R"({"LockedLevels": "yes"})", "\"LockedLevels\""},
      {R"({"LevelChooseColumns": 2.5})", "\"LevelChooseColumns\""},
      {R"({"MainMenuTitle": 7})", "\"MainMenuTitle\""},
      {R"({"LevelsTypo": []})", "\"LevelsTypo\""},
  };
  for (const auto& [fields, field] : bad) {
    SCOPED_TRACE(fields);
    const auto error = LoadMenuFile(*harness_, fields);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("Menu.json"), std::string::npos) << *error;
    EXPECT_NE(error->find(field), std::string::npos) << *error;
    EXPECT_EQ(MainMenu::Instance(), nullptr);  // nothing of a refused file is created
  }
}

// --- The real runner -------------------------------------------------------------------------
#ifdef ARTILLERY_BINARY

// The built game on the repository's content and a fresh data folder, driven from its command
// line with scripted clicks, read back through its GUI dump.
class MainMenuRunnerTest : public ::testing::Test {
 protected:
  // Runs the game headless with `args`; the exit status, and the output in `output_`.
  int Run(const std::string& args) {
    // Every run in a test uses the same data folder, so what one run saves is there for the next.
    // The restart test depends on this.
    auto result = test_support::RunGameHeadless(root_ / "data", args);
    output_ = std::move(result.output);
    return result.status;
  }

  // The draw list of frame `frame` after `clicks` ("X,Y@FRAME" each).
  nlohmann::json Dump(int frame, const std::vector<std::string>& clicks = {}) {
    const auto file = root_ / "gui.json";
    // The quotes keep a path with blanks together as one argument.
    std::string args = "--dump-gui '" + file.string() + "' --at-frame " + std::to_string(frame);
    for (const auto& click : clicks) args += " --click " + click;
    // A fatal assertion cannot be used in a function that returns a value, so a failed run is
    // recorded and the function goes on. If no file was written, an empty object is returned in
    // which the lookups below find nothing.
    EXPECT_EQ(Run(args), 0) << output_;
    std::ifstream in(file);
    if (!in) return nlohmann::json::object();
    return nlohmann::json::parse(in, nullptr, false);
  }

  // Entries of the dump that draw the texture `name` / show the text `text`.
  static std::vector<nlohmann::json> WithTexture(const nlohmann::json& dump,
                                                 const std::string& name) {
    std::vector<nlohmann::json> found;
    for (const auto& e : dump.value("entries", nlohmann::json::array())) {
      // `value` gives the default for entries that have no such field, such as plain text, where
      // `at` would throw.
      if (e.value("texture", "") == name) found.push_back(e);
    }
    return found;
  }
  static std::vector<nlohmann::json> WithText(const nlohmann::json& dump, const std::string& text) {
    std::vector<nlohmann::json> found;
    for (const auto& e : dump.value("entries", nlohmann::json::array())) {
      if (e.value("text", "") == text) found.push_back(e);
    }
    return found;
  }
  static std::vector<float> RectOf(const nlohmann::json& entry) {
    return entry.at("rect").get<std::vector<float>>();
  }

  test_support::TestFolder root_{"artillery-menu"};
  std::string output_;
};

TEST_F(MainMenuRunnerTest, StartPageAboveTheBanner) {
  const auto dump = Dump(3);
  EXPECT_EQ(dump.value("frame", 0), 3);
  // The game's banner strip leaves 607.5 of 720; the play button sits 2 units above its bottom.
  const auto background = WithTexture(dump, "MainMenuBackground");
  ASSERT_EQ(background.size(), 1u);
  EXPECT_EQ(RectOf(background[0]), (std::vector<float>{0, 0, 1280, 607.5f}));
  const auto play = WithText(dump, "Play");
  ASSERT_EQ(play.size(), 2u);  // shadow, then the text on top
  // The banner strip lifts the button: 607.5 - 2 * 90 = 427.5, compared with 540 on a screen
  // without a banner.
  EXPECT_EQ(RectOf(play[1]), (std::vector<float>{460, 427.5f, 360, 135}));
  EXPECT_EQ(play[1].value("alignment", -1), 4);  // middle-centre
  EXPECT_EQ(play[0].value("textColor", nlohmann::json()),
            nlohmann::json({0.0, 0.0, 0.0, 1.0}));  // the black shadow
  EXPECT_EQ(WithTexture(dump, "OptionsButton").size(), 1u);
}

TEST_F(MainMenuRunnerTest, PlayOpensTheGridWithOnlyTheFirstLevelOpen) {
  std::ifstream sceneFile(std::filesystem::path(ARTILLERY_SOURCE_DIR) /
                          "content/scenes/MainMenu.json");
  // The number of levels is taken from the game's scene file, so adding a level there changes the
  // expected number of locked buttons without touching this test.
  std::size_t levels = 0;
  for (const auto& object :
       nlohmann::json::parse(sceneFile, nullptr, false).value("objects", nlohmann::json::array())) {
    for (const auto& component : object.value("components", nlohmann::json::array())) {
      if (component.value("type", "") == "MainMenu")
        levels = component.at("fields").at("Levels").size();
    }
  }
  ASSERT_GE(levels, 2u);
  // The point lies inside the play button, which spans 460 to 820 by 427.5 to 562.5. The click
  // comes in frame 2 and the dump is taken two frames later, when the grid is on screen.
  const auto dump = Dump(4, {"640,490@2"});
  const auto first = WithTexture(dump, "Level01");
  ASSERT_EQ(first.size(), 1u) << dump.dump(1);
  EXPECT_EQ(RectOf(first[0]), (std::vector<float>{437.5f, 236.25f, 90, 90}));
  EXPECT_TRUE(WithTexture(dump, "Level02").empty());
  // The data folder is new, so the stored progress is 0 and only the first level is open.
  EXPECT_EQ(WithTexture(dump, "LockedButton").size(), levels - 1);
  EXPECT_TRUE(WithText(dump, "Play").empty());
}

// The menu's start page and settings page stay clear: the title (drawn after the page, with
// its proportions kept) and the banner cover no button or label with a visible pixel, in
// landscape, portrait and on a large screen, in English, Russian and Korean.
TEST_F(MainMenuRunnerTest, NothingCoversTheMenusButtonsAtAnySizeOrLanguage) {
  engine::testing::HarnessOptions options;
  options.extraResourceRoots = {std::filesystem::path(ARTILLERY_GENERATED_DIR) / "Resources"};
  Harness textures(options);  // the generated images, to look at their alpha
  // The dump gives an image's name without its folder, so both folders are tried in turn. An image
  // found in neither gives null.
  auto load = [](const std::string& name) -> engine::TexturePtr {
    for (const char* folder : {"Images/Interface/UI/", "Images/Interface/Menu/"}) {
      if (auto t = engine::Resources::Load<engine::Texture2D>(folder + name)) return t;
    }
    return nullptr;
  };
  const auto file = root_ / "page.json";
  // Three sizes, three languages and two pages make 18 runs of the game.
  for (const char* size : {"1280x720", "720x1280", "2560x1440"}) {
    for (const char* language : {"English", "Russian", "Korean"}) {
      // After the fade-in (three seconds); the second run opens the settings first.
      for (const std::string clicks : {"", " --click 55,55@2"}) {
        SCOPED_TRACE(std::string(size) + " " + language + clicks);
        ASSERT_EQ(Run(std::string("--size ") + size + " --lang " + language + " --dump-gui '" +
                      file.string() + "' --at-frame 200" + clicks),
                  0)
            << output_;
        std::ifstream in(file);
        const auto dump = nlohmann::json::parse(in, nullptr, false);
        // The game runs in its own process, so its draw list is rebuilt here from the dump before
        // the coverage check can work on it.
        std::vector<engine::DrawEntry> entries;
        for (const auto& e : dump.value("entries", nlohmann::json::array())) {
          engine::DrawEntry entry;
          entry.kind = e.value("kind", "") == "button" ? engine::DrawKind::Button
                                                       : engine::DrawKind::Texture;
          const auto r = e.value("rect", std::vector<float>{0, 0, 0, 0});
          entry.rect = {r[0], r[1], r[2], r[3]};
          // Without stored coordinates the entry shows its whole image, from 0 to 1 in both
          // directions.
          const auto uv = e.value("uv", std::vector<float>{0, 0, 1, 1});
          entry.uv = {uv[0], uv[1], uv[2], uv[3]};
          entry.flipX = e.value("flipX", false);
          entry.text = e.value("text", "");
          entry.textureName = e.value("texture", "");
          // The pixels are needed because an image covers a button only where it is visible; its
          // transparent parts do not count.
          if (!entry.textureName.empty()) entry.texture = load(entry.textureName);
          entries.push_back(std::move(entry));
        }
        // Keeps the check below from passing on an empty page, where nothing could be covered
        // because there is nothing to protect.
        ASSERT_GE(test_support::Guarded(entries).size(), 3u);
        // The captions are compared as English text, so this part is left out for the other two
        // languages.
        if (!clicks.empty() && std::string(language) == "English") {
          for (const char* caption : {"Music", "Sound"}) {
            EXPECT_TRUE(std::any_of(entries.begin(), entries.end(),
                                    [&](const auto& e) { return e.text == caption; }))
                << "the settings button's caption " << caption;
          }
        }
        const auto covered = test_support::Coverings(entries);
        // `front` is reached only when the expectation fails, and then the list has at least one
        // entry.
        EXPECT_TRUE(covered.empty()) << covered.front();
      }
    }
  }
}

TEST_F(MainMenuRunnerTest, SoundSwitchSurvivesARestart) {
  // Options at the top left, then the sound button right of the centre; the clean exit saves.
  ASSERT_EQ(Run("--frames 8 --click 55,55@2 --click 775,360@5"), 0) << output_;
  // A second run on the same data folder. It only opens the settings, so the switch it shows must
  // come from what the first run saved.
  const auto dump = Dump(4, {"55,55@2"});
  const auto sound = WithTexture(dump, "SoundButtonOff");
  ASSERT_EQ(sound.size(), 1u) << dump.dump(1);
  // The top is (720 - 90) / 2 = 315, so this page is centred on the whole height and not on the
  // 607.5 above the banner. The first run's click at 775,360 hit the middle of this rectangle.
  EXPECT_EQ(RectOf(sound[0]), (std::vector<float>{730, 315, 90, 90}));
  EXPECT_EQ(WithTexture(dump, "MusicButtonOn").size(), 1u);
}

TEST_F(MainMenuRunnerTest, BadScriptOptionsAreRefusedWithExitCodeTwo) {
  // The list covers a click without a frame, a coordinate that is no number, frame 0, each of the
  // two dump options without the other, and a frame given as a word.
  for (const char* args :
       {"--click 10,10", "--click 10,x@3", "--click 10,10@0", "--dump-gui f.json", "--at-frame 3",
        "--dump-gui f.json --at-frame zero"}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(Run(args), 2) << output_;
    // The message has to start with the program's name followed by an option, so the user can see
    // which argument was refused.
    EXPECT_NE(output_.find("artillery: --"), std::string::npos) << output_;
  }
}

TEST_F(MainMenuRunnerTest, ADumpThatIsNeverWrittenFailsTheRun) {
  // The run ends after 2 frames and never reaches frame 5. This gives status 1, while 2 is kept
  // for options that cannot be understood.
  EXPECT_EQ(Run("--frames 2 --dump-gui '" + (root_ / "late.json").string() + "' --at-frame 5"), 1);
  EXPECT_NE(output_.find("before frame 5"), std::string::npos) << output_;
  EXPECT_FALSE(std::filesystem::exists(root_ / "late.json"));
  // The folder does not exist and is not created for the dump, so the run fails even though frame
  // 2 was reached.
  EXPECT_EQ(Run("--dump-gui '" + (root_ / "no/such/folder/gui.json").string() + "' --at-frame 2"),
            1);
  EXPECT_NE(output_.find("cannot write"), std::string::npos) << output_;
}

#endif  // ARTILLERY_BINARY

}  // namespace
