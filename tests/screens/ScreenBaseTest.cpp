/*
 * Checks what a ParentInterface screen works out once it has run a frame: named rectangles, shared
 * text styles, pointer conversion, the banner strip, object lookup and the audio switch. A typical
 * case resets the statics, builds a harness, writes any assets, adds a CountingScreen, sets its
 * fields and only then steps, because the first step starts the screen and lays it out. Font
 * colour, button size and the sound switch are static and outlive a harness, so loops over several
 * cases reset them and rebuild the harness for each case.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ScreensTestContent.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/testing/Harness.hpp"
#include "screens/MusicPlayer.hpp"
#include "screens/ParentInterface.hpp"
#include "screens/SoundPlayer.hpp"

namespace {

using engine::Rect;

/// A screen that counts its layout hook.
class CountingScreen : public ParentInterface {
 public:
  int inits = 0;
  // Replaces the base hook without calling it. The rectangles still come out filled in these
  // tests, so the base layout does not depend on this hook doing anything.
  void Init() override { ++inits; }
};

class ScreenBaseTest : public ::testing::Test {
 protected:
  void SetUp() override { screens_test::ResetScreensStatics(); }
  void TearDown() override {
    // The harness goes first, so its scene objects are gone before the statics they share are put
    // back.
    harness_.reset();
    screens_test::ResetScreensStatics();
  }

  /// A started screen on a width x height screen; `banner` is the "banner" asset's text.
  CountingScreen& Start(int width, int height, const std::string& banner) {
    engine::testing::HarnessOptions options;
    options.width = width;
    options.height = height;
    // Frees the old harness before the new one is built. With the assignment below alone,
    // make_unique would finish first and two harnesses would be alive for a moment.
    harness_.reset();
    harness_ = std::make_unique<engine::testing::Harness>(options);
    // The asset has to be on disk before the step below, since the screen decides about the banner
    // while it starts.
    screens_test::WriteTextFile(harness_->contentRoot() / "Resources/banner.txt", banner);
    auto* screen = engine::SceneObject::Create("Screen")->AddComponent<CountingScreen>();
    harness_->Step();
    return *screen;
  }

  std::unique_ptr<engine::testing::Harness> harness_;
};

// Expected layout for one screen size. The button unit is an eighth of the shorter side, so 720
// gives 90. Corner buttons keep 10 pixels from the edges: 1280 - 90 - 10 = 1180. The side buttons
// lie 1.5 units from the centre one: 595 - 135 = 460.
struct RectsCase {
  const char* name;
  int width, height;
  const char* banner;
  Rect bannerRect, fullScreen, center, centerLeft, centerRight, leftTop, rightTop, centerText,
      leftText, topText, leftBottom, rightBottom;
};

// The banner strip is 1.25 units high, 112.5 at unit 90, so it starts at 720 - 112.5 = 607.5. Only
// fullScreen and the bottom buttons give way to it (607.5 - 90 - 10 = 507.5); the centre and top
// rectangles stay put. The odd width shows that halves are whole numbers: 1281 / 2 is 640, and 640
// - 45 = 595, not 595.5.
TEST_F(ScreenBaseTest, NamedRectanglesFollowTheScreenAndTheBannerStrip) {
  const RectsCase cases[] = {
      {"landscape",
       1280,
       720,
       "false",
       {},
       {0, 0, 1280, 720},
       {595, 315, 90, 90},
       {460, 315, 90, 90},
       {730, 315, 90, 90},
       {10, 10, 90, 90},
       {1180, 10, 90, 90},
       {0, 157.5f, 1280, 180},
       {11.25f, 11.25f, 90, 90},
       {628.75f, 11.25f, 90, 90},
       {10, 620, 90, 90},
       {1180, 620, 90, 90}},
      {"landscape with banner",
       1280,
       720,
       "true",
       {0, 607.5f, 1280, 112.5f},
       {0, 0, 1280, 607.5f},
       {595, 315, 90, 90},
       {460, 315, 90, 90},
       {730, 315, 90, 90},
       {10, 10, 90, 90},
       {1180, 10, 90, 90},
       {0, 157.5f, 1280, 180},
       {11.25f, 11.25f, 90, 90},
       {628.75f, 11.25f, 90, 90},
       {10, 507.5f, 90, 90},
       {1180, 507.5f, 90, 90}},
      {"portrait",
       720,
       1280,
       "false",
       {},
       {0, 0, 720, 1280},
       {315, 595, 90, 90},
       {180, 595, 90, 90},
       {450, 595, 90, 90},
       {10, 10, 90, 90},
       {620, 10, 90, 90},
       {0, 437.5f, 720, 180},
       {11.25f, 11.25f, 90, 90},
       {348.75f, 11.25f, 90, 90},
       {10, 1180, 90, 90},
       {620, 1180, 90, 90}},
      {"odd width",
       1281,
       720,
       "false",
       {},
       {0, 0, 1281, 720},
       {595, 315, 90, 90},
       {460, 315, 90, 90},
       {730, 315, 90, 90},
       {10, 10, 90, 90},
       {1181, 10, 90, 90},
       {0, 157.5f, 1281, 180},
       {11.25f, 11.25f, 90, 90},
       {628.75f, 11.25f, 90, 90},
       {10, 620, 90, 90},
       {1181, 620, 90, 90}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screens_test::ResetScreensStatics();
    auto& s = Start(c.width, c.height, c.banner);
    EXPECT_EQ(s.bannerRect, c.bannerRect);
    EXPECT_EQ(s.fullScreen, c.fullScreen);
    EXPECT_EQ(s.CenterButton(), c.center);
    EXPECT_EQ(s.CenterLeftButton(), c.centerLeft);
    EXPECT_EQ(s.CenterRightButton(), c.centerRight);
    EXPECT_EQ(s.LeftTopButton(), c.leftTop);
    EXPECT_EQ(s.RightTopButton(), c.rightTop);
    EXPECT_EQ(s.CenterTextRect(), c.centerText);
    EXPECT_EQ(s.LeftTextRect(), c.leftText);
    EXPECT_EQ(s.TopTextRect(), c.topText);
    EXPECT_EQ(s.LeftBottomButton(), c.leftBottom);
    EXPECT_EQ(s.RightBottomButton(), c.rightBottom);
    EXPECT_EQ(s.inits, 1);
    // This one keeps the whole screen even when a banner shortens fullScreen, as a size change is
    // judged against the real size.
    EXPECT_EQ(s.lastScreen, Rect(0, 0, static_cast<float>(c.width), static_cast<float>(c.height)));
  }
}

TEST_F(ScreenBaseTest, StartPushesTheScreensFontColourIntoTheSharedStyles) {
  engine::testing::HarnessOptions options;
  harness_ = std::make_unique<engine::testing::Harness>(options);
  auto* object = engine::SceneObject::Create("Screen");
  auto* screen = object->AddComponent<CountingScreen>();
  // Set before the first step, because the start copies it into the static styles.
  screen->UserFontColor = {0, 1, 0, 1};
  harness_->Step();
  EXPECT_EQ(Interface::FontColor(), engine::Color(0, 1, 0, 1));
  EXPECT_EQ(screen->TextStyle().normal.textColor, engine::Color(0, 1, 0, 1));
  EXPECT_FLOAT_EQ(screen->FontCoeff(), 12);
  EXPECT_EQ(screen->Mode, InterfaceMode::None);
}

TEST_F(ScreenBaseTest, ASizeChangeLaysOutAgainOnlyInDebugMode) {
  for (bool debug : {true, false}) {
    SCOPED_TRACE(debug ? "debug" : "no debug");
    screens_test::ResetScreensStatics();
    harness_.reset();
    harness_ = std::make_unique<engine::testing::Harness>();
    auto* screen = engine::SceneObject::Create("Screen")->AddComponent<CountingScreen>();
    screen->DebugMode = debug;
    harness_->Step();
    ASSERT_EQ(screen->CenterButton(), Rect(595, 315, 90, 90));

    engine::Screen::SetSize(600, 1000);  // the device turns
    harness_->Step();
    // The shorter side is now 600, so the unit is 600 / 8 = 75 and the centre button starts at 300
    // - 37.5 = 262.5. The font size is 600 / 12 = 50, with 12 being the default FontCoeff.
    if (debug) {
      EXPECT_EQ(screen->CenterButton(), Rect(262.5f, 462.5f, 75, 75));
      EXPECT_FLOAT_EQ(Interface::defaultButtonSizeX(), 75);
      EXPECT_EQ(Interface::TextStyle.fontSize, 50);
      EXPECT_EQ(screen->inits, 2);
      EXPECT_EQ(screen->lastScreen, Rect(0, 0, 600, 1000));
    } else {
      EXPECT_EQ(screen->CenterButton(), Rect(595, 315, 90, 90));
      EXPECT_EQ(screen->inits, 1);
    }
    harness_->Step();
    EXPECT_EQ(screen->inits, debug ? 2 : 1) << "no layout without a further change";
  }
}

// On a 720 high screen y becomes |720 - y|. A point above the top edge therefore folds back
// inside: 800 gives 80 rather than -80. The mouse position comes back just as MouseMove took it,
// with no flip left to do by the caller.
TEST_F(ScreenBaseTest, ConvertCoordsFlipsBottomUpPositionsWithAnAbsoluteValue) {
  harness_ = std::make_unique<engine::testing::Harness>();
  struct {
    engine::Vector2 in, out;
  } cases[] = {
      {{100, 700}, {100, 20}}, {{100, 800}, {100, 80}}, {{0, 0}, {0, 720}}, {{5, 720}, {5, 0}}};
  for (const auto& c : cases) {
    const auto out = ParentInterface::ConvertCoords(c.in);
    EXPECT_FLOAT_EQ(out.x, c.out.x);
    EXPECT_FLOAT_EQ(out.y, c.out.y);
  }
  harness_->MouseMove(40, 50);
  harness_->Step();
  const auto mouse = ParentInterface::GetMouseCoords();
  EXPECT_FLOAT_EQ(mouse.x, 40);
  EXPECT_FLOAT_EQ(mouse.y, 50);
}

TEST_F(ScreenBaseTest, OnBannerNeedsAShownBanner) {
  for (const char* banner : {"false", "true"}) {
    SCOPED_TRACE(banner);
    screens_test::ResetScreensStatics();
    auto& s = Start(1280, 720, banner);
    // Inside the strip, which spans 607.5 to 720; the second position, 600, is 7.5 pixels above
    // it.
    harness_->MouseMove(640, 700);
    harness_->Step();
    EXPECT_EQ(s.OnBanner(), std::string(banner) == "true");
    harness_->MouseMove(640, 600);
    harness_->Step();
    EXPECT_FALSE(s.OnBanner());
  }
}

TEST_F(ScreenBaseTest, DrawBannerFillsTheStripOnlyWhenShown) {
  for (const char* banner : {"false", "true"}) {
    SCOPED_TRACE(banner);
    screens_test::ResetScreensStatics();
    harness_.reset();
    harness_ = std::make_unique<engine::testing::Harness>();
    screens_test::WriteTextFile(harness_->contentRoot() / "Resources/banner.txt", banner);
    screens_test::WriteUiTextures(harness_->contentRoot(), {"banner"});
    auto* screen = engine::SceneObject::Create("Screen")->AddComponent<CountingScreen>();
    auto* probe = engine::SceneObject::Create("Probe")->AddComponent<screens_test::GuiProbe>();
    // Drawing is allowed only in a GUI pass, so the probe makes the call from there. It captures
    // the screen pointer, which stays valid as long as the harness holds the scene.
    probe->draw = [screen] {
      screen->Banner = Interface::GetTexture("banner");
      screen->DrawBanner();
    };
    harness_->Step(2);
    const auto drawn = harness_->FindTexture("banner");
    if (std::string(banner) == "true") {
      ASSERT_EQ(drawn.size(), 1u);
      EXPECT_EQ(drawn[0].rect, Rect(0, 607.5f, 1280, 112.5f));
    } else {
      EXPECT_TRUE(drawn.empty());
    }
  }
}

TEST_F(ScreenBaseTest, FindsObjectsByNamePartInSceneOrder) {
  harness_ = std::make_unique<engine::testing::Harness>();
  auto* screen = engine::SceneObject::Create("Screen")->AddComponent<CountingScreen>();
  // Both names contain "Enemy", so the lookup has to settle on the earlier object, here the
  // parent.
  auto* first = engine::SceneObject::Create("EnemyTank");
  auto* child = engine::SceneObject::Create("EnemyTower");
  child->SetParent(first);
  auto* hidden = engine::SceneObject::Create("HiddenTurret");
  hidden->SetActive(false);
  harness_->Step();
  EXPECT_TRUE(screen->FindObject("Enemy"));
  EXPECT_EQ(screen->GetObject("Enemy"), first);
  EXPECT_EQ(screen->GetObject("Tower"), child);
  EXPECT_EQ(screen->GetObject("enemy"), nullptr) << "case-sensitive";
  EXPECT_FALSE(screen->FindObject("Turret")) << "inactive objects are not searched";
}

TEST_F(ScreenBaseTest, SoundEffectsOffSilencesEverySourceButTheMusic) {
  for (bool effects : {false, true}) {
    SCOPED_TRACE(effects ? "effects on" : "effects off");
    screens_test::ResetScreensStatics();
    harness_.reset();
    harness_ = std::make_unique<engine::testing::Harness>();
    // Must follow the reset, which would overwrite it, and precede the step, during which the
    // sources are switched. The object with a MusicPlayer is the one spared.
    SoundPlayer::Enabled = effects;
    auto* music = engine::SceneObject::Create("Music");
    auto* musicSource = music->AddComponent<engine::AudioSource>();
    music->AddComponent<MusicPlayer>();
    auto* effectSource = engine::SceneObject::Create("Cannon")->AddComponent<engine::AudioSource>();
    engine::SceneObject::Create("Screen")->AddComponent<CountingScreen>();
    harness_->Step();
    EXPECT_TRUE(musicSource->enabled());
    EXPECT_EQ(effectSource->enabled(), effects);
  }
}

}  // namespace
