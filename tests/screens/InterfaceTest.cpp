/*
 * Checks the layout, text styles, texture table, buttons and stored settings of `Interface` by
 * running the engine in a test harness. The results are static members of `Interface`, so the
 * fixture resets them around each test, and tests that build several harnesses also reset them
 * between cases. `Make` supplies a screen size and the banner asset and has to come before
 * `Interface` is used, since the layout is worked out on first use. Drawing works only inside a
 * GUI pass, so those tests hang a lambda on a `GuiProbe`, step the harness and read back what was
 * drawn.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

#include "ScreensTestContent.hpp"
#include "engine/assets/Resources.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/gui/Font.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Prefs.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/testing/Harness.hpp"
#include "screens/Interface.hpp"

namespace {

using engine::Rect;
using screens_test::GuiProbe;

class InterfaceTest : public ::testing::Test {
 protected:
  // TearDown runs while `harness_` is still alive, because the member is destroyed only with the
  // fixture, so the statics are cleared before the engine goes away.
  void SetUp() override { screens_test::ResetScreensStatics(); }
  void TearDown() override { screens_test::ResetScreensStatics(); }

  /// A harness of that size whose content has the given "banner" text (none: no asset).
  engine::testing::Harness& Make(int width, int height, std::optional<std::string> banner) {
    engine::testing::HarnessOptions options;
    options.width = width;
    options.height = height;
    // Assigning the new pointer alone would not be enough: make_unique builds the second harness
    // before the assignment destroys the first, so two would exist for a moment.
    harness_.reset();  // one engine at a time
    harness_ = std::make_unique<engine::testing::Harness>(options);
    if (banner)
      screens_test::WriteTextFile(harness_->contentRoot() / "Resources/banner.txt", *banner);
    return *harness_;
  }

  /// Draws with `draw` in the next GUI pass.
  void DrawOnce(const std::function<void()>& draw) {
    auto* probe = engine::SceneObject::Create("Probe")->AddComponent<GuiProbe>();
    probe->draw = draw;
    harness_->Step();
    // The probe object is not destroyed here and `draw` may refer to the caller's locals, so it is
    // cleared to keep a later Step from drawing again.
    probe->draw = nullptr;
  }

  std::unique_ptr<engine::testing::Harness> harness_;
};

// A screen size and banner text with the layout they lead to. The unit is an eighth of the shorter
// side and the font a twelfth: 480 / 8 = 60 and 480 / 12 = 40. A shown banner takes 1.25 units
// from the bottom, 60 * 1.25 = 75, which leaves 480 - 75 = 405 for the page.
struct LayoutCase {
  int width, height;
  std::optional<std::string> banner;
  float buttonSize;
  bool bannerShown;
  Rect bannerRect, fullScreen;
  int fontSize;
  bool bannerError;
};

TEST_F(InterfaceTest, LayoutFollowsTheShorterSideAndTheBannerAsset) {
  // Letter case and surrounding blanks in the banner text do not matter, while "yes" is treated
  // like a missing file: no banner, and the error line.
  const LayoutCase cases[] = {
      {1280, 720, "True", 90, true, {0, 607.5f, 1280, 112.5f}, {0, 0, 1280, 607.5f}, 60, false},
      {720, 1280, "true", 90, true, {0, 1167.5f, 720, 112.5f}, {0, 0, 720, 1167.5f}, 60, false},
      {1280, 720, "  false \n", 90, false, {}, {0, 0, 1280, 720}, 60, false},
      {1280, 720, "yes", 90, false, {}, {0, 0, 1280, 720}, 60, true},
      {1280, 720, std::nullopt, 90, false, {}, {0, 0, 1280, 720}, 60, true},
      {800, 480, "TRUE", 60, true, {0, 405, 800, 75}, {0, 0, 800, 405}, 40, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " banner " +
                 c.banner.value_or("(none)"));
    // SetUp covers only the first case. Without this reset the sizes worked out for the previous
    // screen would stay, as `Interface` initialises itself once.
    screens_test::ResetScreensStatics();
    auto& h = Make(c.width, c.height, c.banner);
    // Nothing initialises `Interface` explicitly here; asking for the size does it, as the check
    // of `Inited` below confirms.
    EXPECT_FLOAT_EQ(Interface::defaultButtonSizeX(), c.buttonSize);
    EXPECT_FLOAT_EQ(Interface::defaultButtonSizeY(), c.buttonSize);
    EXPECT_TRUE(Interface::Inited);
    EXPECT_EQ(Interface::BannerShow, c.bannerShown);
    EXPECT_EQ(Interface::bannerRect(), c.bannerRect);
    EXPECT_EQ(Interface::FullScreen(), c.fullScreen);
    EXPECT_EQ(Interface::TextStyle.fontSize, c.fontSize);
    EXPECT_EQ(Interface::ShadowTextStyle.fontSize, c.fontSize);
    EXPECT_EQ(h.LogContains("Banner file not found"), c.bannerError);
  }
}

TEST_F(InterfaceTest, StylesAreBoldCentredInTheSharedColours) {
  Make(1280, 720, "false");
  Interface::SetShadowColor({0.2f, 0.2f, 0.2f, 1});
  Interface::SetFontColor({1, 0, 0, 1});
  EXPECT_EQ(Interface::TextStyle.normal.textColor, engine::Color(1, 0, 0, 1));
  EXPECT_EQ(Interface::ShadowTextStyle.normal.textColor, engine::Color(0.2f, 0.2f, 0.2f, 1));
  for (const auto* style : {&Interface::TextStyle, &Interface::ShadowTextStyle}) {
    EXPECT_EQ(style->fontStyle, engine::FontStyle::Bold);
    EXPECT_EQ(style->alignment, engine::TextAnchor::MiddleCenter);
  }
  // The default style stays plain: no background, and size 0 instead of the 60 that the text
  // styles get on this screen.
  EXPECT_EQ(Interface::defaultStyle.normal.background, nullptr);
  EXPECT_EQ(Interface::defaultStyle.fontSize, 0);
}

TEST_F(InterfaceTest, ShadowLabelDrawsTheShadowFirstAndKeepsTheSharedStyles) {
  Make(1280, 720, "false");
  const Rect rect{100, 200, 300, 50};
  DrawOnce([&] { Interface::ShadowLabel(rect, "Hello", engine::TextAnchor::MiddleLeft); });
  auto labels = harness_->FindText("Hello");
  ASSERT_EQ(labels.size(), 2u);
  // The shadow is shifted by 0.003 of the screen, 1280 * 0.003 = 3.84 to the right and 720 * 0.003
  // = 2.16 down. It is drawn first so that the text lies on top of it.
  EXPECT_FLOAT_EQ(labels[0].rect.x, 103.84f);
  EXPECT_FLOAT_EQ(labels[0].rect.y, 202.16f);
  EXPECT_EQ(labels[0].textColor, engine::Color::black());
  EXPECT_EQ(labels[1].rect, rect);
  EXPECT_EQ(labels[1].textColor, engine::Color::white());
  for (const auto& label : labels) {
    EXPECT_EQ(label.alignment, engine::TextAnchor::MiddleLeft);
    EXPECT_FLOAT_EQ(label.fontSize, 60);
    EXPECT_EQ(label.fontStyle, engine::FontStyle::Bold);
  }
  // The alignment argument holds for one call. If it stayed in the shared styles, the "Plain"
  // label below, drawn without it, would be left-aligned too.
  EXPECT_EQ(Interface::TextStyle.alignment, engine::TextAnchor::MiddleCenter);
  EXPECT_EQ(Interface::ShadowTextStyle.alignment, engine::TextAnchor::MiddleCenter);

  DrawOnce([&] { Interface::ShadowLabel(rect, "Plain"); });
  labels = harness_->FindText("Plain");
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0].alignment, engine::TextAnchor::MiddleCenter);
  EXPECT_EQ(labels[1].rect, rect);
}

TEST_F(InterfaceTest, TexturesAreFoundByExactNameAndByPrefixInTableOrder) {
  auto& h = Make(1280, 720, "false");
  // The names are written out of order, so the sorted result cannot come from the order of
  // writing. "x00" contains the prefix but does not start with it.
  screens_test::WriteUiTextures(h.contentRoot(), {"002", "000", "PlayButton", "001", "x00"});
  screens_test::WriteTextFile(h.contentRoot() / "Resources/Images/Interface/UI/notes.txt",
                              "not a texture");
  const auto cup = Interface::GetTextures("00");
  ASSERT_EQ(cup.size(), 3u);
  EXPECT_EQ(cup[0]->name(), "000");
  EXPECT_EQ(cup[1]->name(), "001");
  EXPECT_EQ(cup[2]->name(), "002");
  EXPECT_TRUE(Interface::GetTextures("Zz").empty());
  EXPECT_EQ(Interface::GetTexture("PlayButton")->name(), "PlayButton");
  EXPECT_EQ(Interface::textures.size(), 5u);
  EXPECT_THROW(Interface::GetTexture("playbutton"), std::out_of_range);
  EXPECT_THROW(Interface::GetTexture("notes"), std::out_of_range);
}

TEST_F(InterfaceTest, ReinitLaysOutTheNewScreenAndReloadsTheTextures) {
  auto& h = Make(1280, 720, "true");
  // This lookup fills the table while the folder holds no image, so "PauseButton" can be found
  // later only if Reinit reads the folder again.
  EXPECT_TRUE(Interface::GetTextures("").empty());
  screens_test::WriteUiTextures(h.contentRoot(), {"PauseButton"});
  engine::Screen::SetSize(600, 1000);
  Interface::Reinit();
  // The new shorter side is 600: unit 600 / 8 = 75, strip 75 * 1.25 = 93.75, its top at 1000 -
  // 93.75 = 906.25.
  EXPECT_FLOAT_EQ(Interface::defaultButtonSizeX(), 75);
  EXPECT_EQ(Interface::bannerRect(), Rect(0, 906.25f, 600, 93.75f));
  EXPECT_EQ(Interface::TextStyle.fontSize, 50);
  EXPECT_NE(Interface::GetTexture("PauseButton"), nullptr);
}

TEST_F(InterfaceTest, PartedButtonClicksFromLeftPartToOneAndAHalfUnitsPastTheCentre) {
  auto& h = Make(1280, 720, "false");
  screens_test::WriteUiTextures(h.contentRoot(), {"L", "R", "C"});
  const Rect center{500, 300, 200, 100};
  int clicks = 0;
  auto* probe = engine::SceneObject::Create("Probe")->AddComponent<GuiProbe>();
  probe->draw = [&] {
    if (Interface::DrawPartedButton(center, Interface::GetTexture("L"), Interface::GetTexture("R"),
                                    Interface::GetTexture("C"), "Play", 10)) {
      ++clicks;
    }
  };
  h.Step();
  // The left part is 1.5 units wide, 135, and ends where the centre begins: 500 - 135 = 365. The
  // right part is drawn only 10 wide, the last argument, yet clicks count up to 700 + 135 = 835,
  // so 834 hits and 836 misses.
  EXPECT_EQ(h.FindTexture("L").at(0).rect, Rect(365, 300, 135, 100));
  EXPECT_EQ(h.FindTexture("R").at(0).rect, Rect(700, 300, 10, 100));
  EXPECT_EQ(h.FindTexture("C").at(0).rect, Rect(500, 300, 200, 100));
  EXPECT_EQ(h.FindText("Play").size(), 2u);

  struct ClickCase {
    float x;
    int clicks;
  } cases[] = {{366, 1}, {600, 1}, {834, 1}, {364, 0}, {836, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    clicks = 0;
    h.Click(c.x, 350);
    EXPECT_EQ(clicks, c.clicks);
  }
}

TEST_F(InterfaceTest, RepeatButtonAnswersTouchesOnItsEdgesMeasuredAgainstTheUsableHeight) {
  auto& h = Make(1280, 720, "true");  // usable height 607.5
  // Touch y grows upwards and the rectangle's y downwards, so its edges lie at 607.5 - 100 = 507.5
  // and 607.5 - 140 = 467.5.
  const Rect rect{100, 100, 50, 40};  // bottom-up: y from 467.5 to 507.5
  bool held = false;
  auto* probe = engine::SceneObject::Create("Probe")->AddComponent<GuiProbe>();
  probe->draw = [&] { held = Interface::RepeatButton(rect, nullptr); };
  // The first two touches are exact corners, which count as inside. The last, y = 600, would hit
  // the button if the full height were used (720 - 600 = 120), but misses against 607.5.
  struct TouchCase {
    float x, y;
    bool held;
  } cases[] = {{100, 467.5f}, {150, 507.5f}, {125, 487},
               {99, 487},     {125, 508},    {125, 720 - 120.0f}};
  cases[0].held = cases[1].held = cases[2].held = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    h.TouchDown(0, c.x, c.y);
    h.Step();
    EXPECT_EQ(held, c.held);
    h.TouchUp(0, c.x, c.y);
    h.Step(2);  // the touch is still reported in the frame it ends
    EXPECT_FALSE(held);
  }
  // The mouse is given in the rectangle's own top-down coordinates, so y = 110 lies between 100
  // and 140 without conversion.
  h.MouseDown(120, 110);
  h.Step();
  EXPECT_TRUE(held) << "held by the mouse";
  h.MouseUp(120, 110);
  h.Step();
  EXPECT_FALSE(held);
}

TEST_F(InterfaceTest, ControlsPreferenceDefaultsToTilt) {
  Make(1280, 720, "false");
  Interface::LoadControlsSettings();
  EXPECT_TRUE(Interface::UseAccelerometer);
  engine::Prefs::SetInt("UseAccelerometer", 0);
  Interface::LoadControlsSettings();
  EXPECT_FALSE(Interface::UseAccelerometer);
}

TEST_F(InterfaceTest, OnlyIosCannotClose) {
  Make(1280, 720, "false");
  EXPECT_TRUE(Interface::IsClosable());
  // The platform is asked at each call, so the answer changes without initialising `Interface`
  // again.
  engine::Application::SetPlatform(engine::RuntimePlatform::Android);
  EXPECT_TRUE(Interface::IsClosable());
  engine::Application::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
  EXPECT_FALSE(Interface::IsClosable());
}

TEST_F(InterfaceTest, BundleIdComesFromItsAssetAndStaysWhenTheAssetIsMissing) {
  auto& h = Make(1280, 720, "false");
  Interface::BundleID = "before";
  Interface::SetBundleFromFile();
  EXPECT_EQ(Interface::BundleID, "before");
  EXPECT_TRUE(h.LogContains("Can't read bundle id!"));
  screens_test::WriteTextFile(h.contentRoot() / "Resources/bundle.txt", "com.example.game");
  // The asset appears after a failed read and is found now, so a miss must not be remembered.
  Interface::SetBundleFromFile();
  EXPECT_EQ(Interface::BundleID, "com.example.game");
}

// A font asset is used for Korean only when no user font is named; a missing one keeps the default.
TEST_F(InterfaceTest, KoreanDefaultLanguagePicksTheKoreanFont) {
  const std::filesystem::path dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!std::filesystem::exists(dejavu)) GTEST_SKIP() << "no system font to ship as an asset";
  struct FontCase {
    std::string language, userFont;
    bool expectFont;
  } cases[] = {{"Korean", "", true},
               {"English", "", false},
               {"English", "font", true},
               {"Korean", "missing", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language + " / " + c.userFont);
    screens_test::ResetScreensStatics();
    auto& h = Make(1280, 720, "false");
    std::filesystem::create_directories(h.contentRoot() / "Resources/Fonts");
    // copy_file throws when the target exists, so each case relies on the new harness from Make
    // having a fresh content folder.
    std::filesystem::copy_file(dejavu, h.contentRoot() / "Resources/Fonts/font.ttf");
    screens_test::WriteTextFile(h.contentRoot() / "Resources/defaultlanguage.txt", c.language);
    Interface::EnsureInitialized();
    // The font name is set after initialisation, so InitStyles has to run again to apply it. In
    // the last case a named font that is missing does not fall back to the Korean one.
    Interface::UserFontName = c.userFont;
    Interface::InitStyles();
    EXPECT_EQ(Interface::TextStyle.font != nullptr, c.expectFont);
    EXPECT_EQ(Interface::ShadowTextStyle.font, Interface::TextStyle.font);
    EXPECT_EQ(Interface::defaultStyle.font, Interface::TextStyle.font);
  }
}

}  // namespace
