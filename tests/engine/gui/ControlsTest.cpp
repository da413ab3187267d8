// Pointer handling of the GUI controls: clicks, holds, toggles, sliders, windows, scrolling.

#include <gtest/gtest.h>

#include "GuiFixture.hpp"
#include "engine/gui/GUILayout.hpp"
#include "support/CheckFails.hpp"

using engine::GUI;
using engine::Rect;
using guitest::GuiTest;

namespace {

// Each test hands an immediate-mode GUI callback to `OnGui`, queues pointer events on the harness
// `h`, and calls `h.Step` to run frames that deliver them. Controls report only through their
// return values, so the callbacks add clicks to captured counters, or write a toggle, slider,
// window or scroll value back into the local that the next pass reads. Positions, clips and draw
// order are then read from the draw list. An event has no effect until a step runs, which is why
// the steps between press, move and release matter.
const Rect kButton{100, 100, 200, 50};

// Positions are chosen against `kButton`, which spans x 100 to 300 and y 100 to 150; `clicks` is
// the total expected once the whole gesture is over.
struct ClickCase {
  const char* name;
  float pressX, pressY, releaseX, releaseY;
  int clicks;
};

class ClickTest : public GuiTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickTest, ClickNeedsPressAndReleaseInside) {
  int clicks = 0;
  OnGui([&] { clicks += GUI::Button(kButton, "OK") ? 1 : 0; });
  const auto& c = GetParam();
  h.MouseDown(c.pressX, c.pressY);
  h.Step();
  // The midpoint gets a frame of its own, so press, move and release arrive in separate frames.
  // For "releasedOutside" it is (325, 260), already off the button.
  h.MouseMove((c.pressX + c.releaseX) / 2, (c.pressY + c.releaseY) / 2);
  h.Step();
  h.MouseUp(c.releaseX, c.releaseY);
  // The second frame would expose a click that is reported again after the release.
  h.Step(2);
  EXPECT_EQ(clicks, c.clicks);
}

// The edge cases fix a half-open rectangle: x = 100 is inside, while x = 100 + 200 = 300 is
// already outside.
INSTANTIATE_TEST_SUITE_P(Cases, ClickTest,
                         ::testing::Values(ClickCase{"inside", 150, 120, 250, 140, 1},
                                           ClickCase{"releasedOutside", 150, 120, 500, 400, 0},
                                           ClickCase{"pressedOutside", 500, 400, 150, 120, 0},
                                           ClickCase{"leftEdgeIn", 100, 100, 100, 100, 1},
                                           ClickCase{"rightEdgeOut", 300, 120, 300, 120, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GuiTest, PressOnOneButtonAndReleaseOnAnotherClicksNeither) {
  int a = 0, b = 0;
  OnGui([&] {
    a += GUI::Button({0, 0, 100, 100}, "A") ? 1 : 0;
    b += GUI::Button({200, 0, 100, 100}, "B") ? 1 : 0;
  });
  h.MouseDown(50, 50);
  h.Step();
  // (250, 50) lies on B, which spans x 200 to 300, but the press belonged to A, so neither may
  // count it.
  h.MouseUp(250, 50);
  h.Step(2);
  EXPECT_EQ(a + b, 0);
  // A full click on B must still work, which shows the abandoned press left nothing held.
  h.Click(250, 50);
  EXPECT_EQ(b, 1);
}

TEST_F(GuiTest, HarnessClickAndPressReleaseInOneFrame) {
  int clicks = 0;
  OnGui([&] { clicks += GUI::Button(kButton, "OK") ? 1 : 0; });
  h.Click(150, 120);
  EXPECT_EQ(clicks, 1);
  // Both events are queued before a single step, so the button has to see the press and the
  // release within one frame and still count one click.
  h.MouseDown(150, 120);
  h.MouseUp(150, 120);
  h.Step();
  EXPECT_EQ(clicks, 2);
}

TEST_F(GuiTest, RepeatButtonIsTrueEveryFrameWhileHeldInside) {
  int held = 0;
  OnGui([&] { held += GUI::RepeatButton(kButton, "fire") ? 1 : 0; });
  h.MouseDown(150, 120);
  h.Step(4);
  EXPECT_EQ(held, 4);
  h.MouseMove(600, 600);  // slid off: not pressed while outside
  h.Step(2);
  EXPECT_EQ(held, 4);
  // No new press is made here: the hold begun earlier survives leaving the button and resumes on
  // return.
  h.MouseMove(150, 120);
  h.Step();
  EXPECT_EQ(held, 5);
  h.MouseUp(150, 120);
  // The frame that delivers the release adds nothing either, so the total stays 5.
  h.Step(3);
  EXPECT_EQ(held, 5);
}

TEST_F(GuiTest, DisabledButtonIgnoresThePointer) {
  int clicks = 0;
  OnGui([&] {
    GUI::enabled = false;
    clicks += GUI::Button(kButton, "OK") ? 1 : 0;
  });
  h.Click(150, 120);
  EXPECT_EQ(clicks, 0);
  // The disabled button is still drawn, with its text faded rather than left out.
  EXPECT_LT(Only("OK").textColor.a, 1.0f);
}

TEST_F(GuiTest, ToggleFlipsOnClickAndShowsItsOnState) {
  bool value = false;
  bool changed = false;
  OnGui([&] {
    // The caller owns the state: without storing the result, the next pass would be handed the old
    // value and the toggle would never stay on.
    value = GUI::Toggle(kButton, value, "sound");
    // Latched with "or", because a later pass without a change would otherwise overwrite the one
    // that saw it.
    changed = changed || GUI::changed;
  });
  h.Step();
  EXPECT_EQ(Only("sound").textureName, "gui/toggle");
  h.Click(150, 120);
  EXPECT_TRUE(value);
  EXPECT_TRUE(changed);
  EXPECT_EQ(Only("sound").textureName, "gui/toggle-on");
  h.Click(150, 120);
  EXPECT_FALSE(value);
}

TEST_F(GuiTest, HorizontalSliderFollowsTheDragAndClampsToItsRange) {
  float value = 0.0f;
  OnGui([&] { value = GUI::HorizontalSlider({100, 100, 412, 20}, value, 0.0f, 10.0f); });
  h.Step();
  // The default thumb is 12 wide, so the thumb's centre travels 106 .. 506.
  h.MouseDown(106, 110);
  h.Step();
  EXPECT_NEAR(value, 0.0f, 1e-4);
  // 200 of the 400 px of travel: (306 - 106) / 400 * 10 = 5.
  h.MouseMove(306, 110);
  h.Step();
  EXPECT_NEAR(value, 5.0f, 1e-4);
  h.MouseMove(900, 300);  // far past the end, still dragging
  h.Step();
  EXPECT_NEAR(value, 10.0f, 1e-4);
  h.MouseUp(900, 300);
  h.Step();
  h.MouseMove(106, 110);
  h.Step();
  EXPECT_NEAR(value, 10.0f, 1e-4) << "released: moving the pointer no longer drags";
  const auto thumbs = h.DrawList().OfKind(engine::DrawKind::Thumb);
  ASSERT_EQ(thumbs.size(), 1u);
  // At the maximum the thumb's left edge is at 100 + 400 = 500, flush with the track's end at 512.
  guitest::ExpectRect(thumbs[0].rect, {500, 100, 12, 20});
}

TEST_F(GuiTest, VerticalSliderDraggedToTheBottomGivesItsBottomValue) {
  float value = 0.0f;
  OnGui([&] { value = GUI::VerticalSlider({100, 100, 30, 300}, value, 0.0f, 1.0f); });
  h.MouseDown(115, 105);  // on the thumb, 5 px below its top
  h.Step();
  h.MouseMove(115, 600);
  h.Step();
  EXPECT_FLOAT_EQ(value, 1.0f);
  // The thumb keeps the 5 px grab offset, even after the overshoot: its top is at 249 - 5 = 244,
  // and (244 - 100) / 288 = 0.5. Centring the thumb on the pointer would miss the tolerance.
  h.MouseMove(115, 105 + 144);  // half way: 288 px of travel
  h.Step();
  EXPECT_NEAR(value, 0.5f, 1e-4);
}

TEST_F(GuiTest, WindowMovesWhenDraggedByItsDragArea) {
  Rect window{100, 100, 400, 300};
  int clicks = 0;
  OnGui([&] {
    // The returned rectangle must be stored, since that is how a drag reaches the next pass.
    // Controls in the body use window coordinates, so (10, 40) shows at (110, 140) while the
    // window is at (100, 100).
    window = GUI::Window(
        7, window,
        [&](int) {
          clicks += GUI::Button({10, 40, 100, 30}, "inside") ? 1 : 0;
          GUI::DragWindow({0, 0, 400, 24});
        },
        "Console");
  });
  h.Step();
  guitest::ExpectRect(Only("inside").rect, {110, 140, 100, 30});

  h.MouseDown(200, 110);  // on the title bar
  h.Step();
  // A detour before the final position: the steps (+50, +50) and (+50, -30) must add up to (+100,
  // +20).
  h.MouseMove(250, 160);
  h.Step();
  h.MouseMove(300, 130);
  h.Step();
  h.MouseUp(300, 130);
  h.Step(2);
  guitest::ExpectRect(window, {200, 120, 400, 300});
  guitest::ExpectRect(Only("inside").rect, {210, 160, 100, 30});
  EXPECT_EQ(Only("Console").kind, engine::DrawKind::Window);

  h.MouseDown(400, 250);  // the window body does not drag
  h.Step();
  h.MouseMove(500, 300);
  h.Step();
  h.MouseUp(500, 300);
  h.Step();
  guitest::ExpectRect(window, {200, 120, 400, 300});
  // In the moved window this is local point (50, 55), inside the button, so hit testing has
  // followed the drag.
  h.Click(250, 175);
  EXPECT_EQ(clicks, 1);
}

TEST_F(GuiTest, WindowShieldsControlsUnderItAndDrawsOnTop) {
  int under = 0, inside = 0;
  OnGui([&] {
    GUI::Window(
        1, {0, 0, 300, 300},
        [&](int) {
          inside += GUI::Button({50, 50, 100, 100}, "in") ? 1 : 0;
        },
        "W");
    // Called after the window and covering the same area, so call order alone would put it on top;
    // the click at (100, 100) lies on both buttons.
    under += GUI::Button({0, 0, 300, 300}, "under") ? 1 : 0;
  });
  h.Step();
  h.Click(100, 100);
  EXPECT_EQ(inside, 1);
  EXPECT_EQ(under, 0);
  const auto& entries = h.DrawList().entries();
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.front().text, "under") << "windows are drawn after the rest";
}

TEST_F(GuiTest, ScrollViewClipsItsContentAndScrollsByDragAndWheel) {
  engine::Vector2 scroll;
  int clicks = 0;
  OnGui([&] {
    // The content is 188 wide, the 200 px view less the 12 px vertical scrollbar, so it fits
    // across and the clip keeps its full height of 200.
    scroll = GUI::BeginScrollView({100, 100, 200, 200}, scroll, {0, 0, 188, 1000});
    for (int i = 0; i < 20; ++i) {
      GUI::Label({0, i * 50.0f, 188, 50}, "row " + std::to_string(i));
    }
    clicks += GUI::Button({0, 0, 188, 40}, "top") ? 1 : 0;
    GUI::EndScrollView();
  });
  h.Step();
  const auto row3 = Only("row 3");
  guitest::ExpectRect(row3.rect, {100, 250, 188, 50});
  ASSERT_TRUE(row3.hasClip);
  guitest::ExpectRect(row3.clip, {100, 100, 188, 200});  // less the 12 px scrollbar
  EXPECT_FALSE(h.DrawList().OfKind(engine::DrawKind::Scrollbar).empty());

  h.MouseDown(150, 250);  // on a label: the view takes the drag
  h.Step();
  // The content follows the pointer: dragging up by 100 px raises `scroll.y` by 100 and moves row
  // 3 from y 250 to 150.
  h.MouseMove(150, 150);
  h.Step();
  h.MouseUp(150, 150);
  h.Step();
  EXPECT_FLOAT_EQ(scroll.y, 100.0f);
  guitest::ExpectRect(Only("row 3").rect, {100, 150, 188, 50});

  // The limit is content height less view height: 1000 - 200 = 800.
  engine::Input::QueueMouseWheel({0, -100});  // far down: clamped to the content
  h.Step();
  EXPECT_FLOAT_EQ(scroll.y, 800.0f);

  engine::Input::QueueMouseWheel({0, 100});
  h.Step();
  EXPECT_FLOAT_EQ(scroll.y, 0.0f);
  // Relies on the scroll being back at 0, where the point is (50, 10) in the content and so on the
  // "top" button.
  h.Click(150, 110);  // a control inside keeps its press
  EXPECT_EQ(clicks, 1);
  EXPECT_FLOAT_EQ(scroll.y, 0.0f);
}

TEST_F(GuiTest, PointerOutsideAGroupsClipDoesNotReachItsControls) {
  int clicks = 0;
  OnGui([&] {
    GUI::BeginGroup({100, 100, 50, 50});
    clicks += GUI::Button({0, 0, 200, 200}, "big") ? 1 : 0;
    GUI::EndGroup();
  });
  h.Click(200, 200);  // on the button, but outside its group
  EXPECT_EQ(clicks, 0);
  h.Click(120, 120);
  EXPECT_EQ(clicks, 1);
  // The entry keeps the button's full rectangle and carries the group's area separately as its
  // clip.
  guitest::ExpectRect(Only("big").rect, {100, 100, 200, 200});
  guitest::ExpectRect(Only("big").clip, {100, 100, 50, 50});
}

TEST_F(GuiTest, UnclosedGroupIsReportedAndTheNextPassStartsClean) {
  bool leak = true;
  OnGui([&] {
    if (leak) GUI::BeginGroup({100, 100, 50, 50});
    GUI::Label({0, 0, 10, 10}, "x");
  });
  // The group is left open on purpose. If it survived the failed pass, the label in the next step
  // would land at (100, 100) instead of the origin.
  EXPECT_CHECK_FAILS(h.Step(), "was not closed");
  leak = false;
  h.Step();
  guitest::ExpectRect(Only("x").rect, {0, 0, 10, 10});
}

}  // namespace
