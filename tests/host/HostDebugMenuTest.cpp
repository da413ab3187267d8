// The host's debug menu shell on a started host: its layout read from the draw list, the
// hand-over to the analytics plug-in's menu and back, and the debug modes it switches on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostFixture.hpp"
#include "engine/gui/DrawList.hpp"
#include "engine/platform/Screen.hpp"
#include "support/MenuView.hpp"
#include "support/PressText.hpp"

namespace hosttest {
namespace {

using CustomCode::DebugMenuState;
using engine::DrawKind;
using engine::Rect;

// Both texts are compared whole, line breaks included, so the plug-in name and the position line
// are checked together. The root gives its position as "Plugins", a plug-in's own first page as
// "Main".
constexpr const char* kRootText =
    "Custom Code Debug Menu\nPlugin: Custom Code\nCurrent Position: Plugins";
constexpr const char* kTallyoMain =
    "Custom Code Debug Menu\nPlugin: Tallyo\nCurrent Position: Main";

// Tests move through the menu by pressing labels and read the outcome from the draw list, the
// host's menu state and the plug-ins' static flags.
class HostDebugMenuTest : public HostTest {
 protected:
  /// A started host at `width` x `height` with its debug menu on, one frame drawn.
  void StartWithMenu(int width, int height,
                     std::function<void(CustomResourcesManager&)> configure = {}) {
    // The size is set before start-up, because the rects the tests expect are worked out from it.
    engine::Screen::SetSize(width, height);
    StartUp([configure](CustomResourcesManager& host) {
      // Set first, so that `configure` has the last word on the host's values.
      host.debugMenu = true;
      if (configure) configure(host);
    });
    harness().Step();
  }

  // Tests index and compare the result by position, so the order of the entries matters to them.
  std::vector<engine::DrawEntry> Buttons() { return harness().DrawList().OfKind(DrawKind::Button); }
  std::string Header() { return test_support::MenuHeader(harness()); }
  // A failed ASSERT_TRUE leaves only this helper: the calling test carries on, so one missed label
  // can bring further failures after it.
  void Press(const std::string& label) { ASSERT_TRUE(test_support::PressText(harness(), label)); }
};

TEST_F(HostDebugMenuTest, RootBoxButtonsAndExitCellForEachScreen) {
  struct Case {
    int width, height;
    Rect box;
    float fontSize;
    Rect tallyo, zqEvents, exit;
  };
  // The expected rects fit a grid of cells one sixth of the width by one eighth of the height, cut
  // to whole pixels; the box spans three columns and five rows from the middle of the screen. At
  // 1280 x 720 a cell is 213 x 90, so the box is 639 wide, not 640, and 450 high. Plug-in buttons
  // sit on the second row. Exit takes the last cell, at x = 640 + 2 * 213 = 1066 and y = 4 * 90 =
  // 360.
  const std::vector<Case> cases = {
      {1920,
       1080,
       {960, 0, 960, 675},
       37,
       {960, 135, 320, 135},
       {1280, 135, 320, 135},
       {1600, 540, 320, 135}},
      {1280,
       720,
       {640, 0, 639, 450},
       25,
       {640, 90, 213, 90},
       {853, 90, 213, 90},
       {1066, 360, 213, 90}},
      {1080,
       1920,
       {540, 0, 540, 1200},
       30,
       {540, 240, 180, 240},
       {720, 240, 180, 240},
       {900, 960, 180, 240}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // The framework has already run SetUp once, so each pass closes that fixture before it opens a
    // new one. The last one stays open for the framework's own TearDown.
    TearDown();
    SetUp();
    StartWithMenu(c.width, c.height);
    const auto boxes = harness().DrawList().OfKind(DrawKind::Box);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kRootText);
    EXPECT_EQ(boxes[0].rect, c.box);
    EXPECT_EQ(boxes[0].fontSize, c.fontSize);
    EXPECT_EQ(boxes[0].alignment, engine::TextAnchor::UpperLeft);
    const auto buttons = Buttons();
    ASSERT_EQ(buttons.size(), 2u) << "the root has no Exit";
    EXPECT_EQ(buttons[0].text, "Tallyo");
    EXPECT_EQ(buttons[0].rect, c.tallyo);
    EXPECT_EQ(buttons[1].text, "ZQEvents");
    EXPECT_EQ(buttons[1].rect, c.zqEvents);

    // The root draws no Exit, so the cell can only be checked from inside a plug-in's menu.
    Press("Tallyo");
    const auto exit = harness().FindText("Exit");
    ASSERT_EQ(exit.size(), 1u);
    EXPECT_EQ(exit[0].rect, c.exit);
  }
}

TEST_F(HostDebugMenuTest, PlugInsMissingFromTheRoot) {
  struct Case {
    const char* name;
    bool tallyo, zqEvents;
    std::vector<std::string> buttons;
  };
  // The order of the cases matters: the last host is still running after the loop, and the final
  // check reads the rect of its only button, Tallyo in the first cell.
  const std::vector<Case> cases = {
      {"Neither", false, false, {}},
      {"OnlyAds", false, true, {"ZQEvents"}},
      {"OnlyAnalytics", true, false, {"Tallyo"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    StartWithMenu(1920, 1080, [&c](CustomResourcesManager& host) {
      host.enableTallyo = c.tallyo;
      host.enableZQEvents = c.zqEvents;
    });
    // Comparing the whole list of labels catches a missing, an extra and a misplaced button at
    // once.
    std::vector<std::string> texts;
    for (const auto& b : Buttons()) texts.push_back(b.text);
    EXPECT_EQ(texts, c.buttons);
    const auto none = harness().FindText("No compatible plugins enabled");
    // The notice is a label, not a button. It starts on the third row, 2 * 135 = 270, and is as
    // wide as the box.
    if (c.buttons.empty()) {
      ASSERT_EQ(none.size(), 1u);
      EXPECT_EQ(none[0].kind, DrawKind::Label);
      EXPECT_EQ(none[0].rect, (Rect{960, 270, 960, 540}));
      EXPECT_EQ(none[0].fontSize, 37);
      EXPECT_EQ(none[0].alignment, engine::TextAnchor::UpperCenter);
    } else {
      EXPECT_TRUE(none.empty());
    }
  }
  // The ads button keeps the second cell when it is alone.
  EXPECT_EQ(Buttons()[0].rect, (Rect{960, 135, 320, 135}));
}

TEST_F(HostDebugMenuTest, OpeningTheRootSwitchesBothPlugInsDebugModesOn) {
  StartWithMenu(1280, 720);
  // StartWithMenu sets neither flag itself, so the drawn root menu must have done it. The
  // plug-ins' own static flags are read one frame later.
  EXPECT_TRUE(host().tallyoDebugMode);
  EXPECT_TRUE(host().zqEventsDebugMode);
  harness().Step();
  EXPECT_TRUE(Tallyo::EventManager::ccDebugMode);
  EXPECT_TRUE(ZQEvents::ZQEvents::ccDebugMode);
  host().debugMenu = false;
  harness().Step(2);
  EXPECT_TRUE(Tallyo::EventManager::ccDebugMode) << "for the rest of the run";
}

TEST_F(HostDebugMenuTest, AnalyticsMenuIsHandedTheScreenAndExitReturnsToTheRoot) {
  StartWithMenu(1280, 720);
  Press("Tallyo");
  EXPECT_EQ(host().menuState(), DebugMenuState::Tallyo);
  EXPECT_TRUE(Tallyo::EventManager::ccDebugMenu);
  EXPECT_EQ(Header(), kTallyoMain);
  // Going two pages down first means that the later return to "Main" shows a real reset, not a
  // menu that never moved.
  Press("Inner Events");
  Press("Level Events");
  EXPECT_FALSE(harness().FindText("Level Win").empty());

  Press("Exit");
  EXPECT_EQ(host().menuState(), DebugMenuState::Main);
  EXPECT_EQ(Header(), kRootText);

  // Back in, the analytics menu starts at its root again.
  Press("Tallyo");
  EXPECT_EQ(Header(), kTallyoMain);
}

TEST_F(HostDebugMenuTest, AdsMenuIsHandedTheScreenAndExitClosesIt) {
  StartWithMenu(1920, 1080);
  Press("ZQEvents");
  EXPECT_EQ(host().menuState(), DebugMenuState::ZqEvents);
  EXPECT_TRUE(ZQEvents::ZQEvents::ccDebugMenu);
  EXPECT_EQ(Header(), "Custom Code Debug Menu\nPlugin: ZQ Events\nCurrent Position: Main");
  Press("AD API");
  Press("Banner");
  ASSERT_EQ(harness().FindText("Exit").size(), 1u);
  EXPECT_EQ(harness().FindText("Exit")[0].rect, (Rect{1600, 540, 320, 135}));
  Press("Exit");
  EXPECT_EQ(host().menuState(), DebugMenuState::Main);
  EXPECT_EQ(Header(), kRootText);
  Press("ZQEvents");
  EXPECT_EQ(Header(), "Custom Code Debug Menu\nPlugin: ZQ Events\nCurrent Position: Main")
      << "CloseDebugMenu reset the ads menu";
}

TEST_F(HostDebugMenuTest, StateIsKeptWhileTheMenuIsHidden) {
  StartWithMenu(1280, 720);
  Press("Tallyo");
  Press("Custom Events");
  // Hiding differs from Exit: nothing is drawn, yet both the host's state and the page inside the
  // plug-in's menu survive until the menu is shown again.
  host().debugMenu = false;
  harness().Step();
  EXPECT_TRUE(harness().DrawList().empty());
  EXPECT_EQ(host().menuState(), DebugMenuState::Tallyo);
  host().debugMenu = true;
  harness().Step();
  EXPECT_EQ(Header(), "Custom Code Debug Menu\nPlugin: Tallyo\nCurrent Position: Custom Events");
}

TEST_F(HostDebugMenuTest, ProjectFileSwitchesTheMenuOn) {
  struct Case {
    Json value;
    bool drawn;
  };
  // The text "maybe" is not a boolean and must leave the menu off, as the host starts here without
  // a scene value.
  const std::vector<Case> cases = {{true, true}, {false, false}, {"maybe", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.dump());
    TearDown();
    SetUp();
    auto project = GoodProject();
    project["custom_code_debug"] = c.value;
    WriteProject(project);
    StartUp();
    harness().Step();
    EXPECT_EQ(host().debugMenu, c.drawn);
    EXPECT_EQ(harness().FindText(kRootText).size(), c.drawn ? 1u : 0u);
  }
}

}  // namespace
}  // namespace hosttest
