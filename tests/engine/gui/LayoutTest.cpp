// Rows and columns laid out from the previous frame's measurements.

#include <gtest/gtest.h>

#include "GuiFixture.hpp"
#include "engine/gui/GUILayout.hpp"

using engine::GUI;
using engine::GUILayout;
using engine::Rect;
using guitest::ExpectRect;
using guitest::GuiTest;

namespace {

// Taken from the layout's own constant, so the positions expected below follow a change of the
// spacing.
constexpr float kGap = GUILayout::kSpacing;

// Expected widths are computed from the skin's natural sizes, not written as numbers, so the test
// holds for other fonts and paddings. Only the fixed children and the area's edges are literal.
TEST_F(GuiTest, RowWithFixedExpandingAndBoundedChildrenIsExactFromTheSecondFrame) {
  // Console-like row: a fixed square, a bounded toggle, and a button taking the rest.
  OnGui([&] {
    GUILayout::BeginArea({100, 50, 600, 200});
    GUILayout::BeginHorizontal();
    GUILayout::Button(
        "FS", {GUILayout::ExpandWidth(false), GUILayout::MinWidth(40), GUILayout::MaxWidth(40),
               GUILayout::MinHeight(40), GUILayout::MaxHeight(40)});
    GUILayout::Toggle(false, "Collapse", {GUILayout::ExpandWidth(false), GUILayout::Height(40)});
    GUILayout::Button(
        "Clear", {GUILayout::MinHeight(40), GUILayout::MaxHeight(40), GUILayout::MaxWidth(300)});
    GUILayout::Button("Rest", {GUILayout::Height(40)});
    GUILayout::EndHorizontal();
    GUILayout::EndArea();
  });
  // The second frame is the first one placed with measured sizes; after a single step these rects
  // would still be approximate.
  h.Step(2);
  const auto toggleWidth = GUI::Skin().toggle.CalcSize(engine::GUIContent("Collapse")).x;
  const auto clearNatural = GUI::Skin().button.CalcSize(engine::GUIContent("Clear")).x;
  const auto restNatural = GUI::Skin().button.CalcSize(engine::GUIContent("Rest")).x;
  ExpectRect(Only("FS").rect, {100, 50, 40, 40});
  // The toggle may not expand, so it keeps its natural width and starts one gap after the 40 wide
  // square.
  ExpectRect(Only("Collapse").rect, {100 + 40 + kGap, 50, toggleWidth, 40});
  // Clear and Rest share the rest evenly until Clear reaches its maximum.
  const float rest = 600 - 40 - toggleWidth - 3 * kGap;
  // What is left once both buttons have their natural width; each gets half. With a rest of 400
  // and naturals of 50 and 40, extra is 310, so Clear becomes 205 and Rest 195. If half would lift
  // Clear above 300, it stops there and Rest takes the remainder.
  const float extra = rest - clearNatural - restNatural;
  const float clear = std::min(300.0f, clearNatural + extra / 2);
  const auto clearRect = Only("Clear").rect;
  EXPECT_NEAR(clearRect.width, clear, 0.05);
  EXPECT_NEAR(Only("Rest").rect.width, rest - clear, 0.05);
  EXPECT_NEAR(Only("Rest").rect.xMax(), 700, 0.05) << "the row fills the area exactly";

  // A third frame must give the same rect: the stretched width of one frame may not be taken as
  // the natural width of the next.
  h.Step();
  ExpectRect(Only("Clear").rect, clearRect);
}

// Covers free space in both directions: one flexible space inside the row parts a from b, the
// other in the column holds the last button at the bottom edge.
TEST_F(GuiTest, ColumnStacksRowsAndFlexibleSpacePushesToTheEnd) {
  OnGui([&] {
    GUILayout::BeginArea({0, 0, 300, 400});
    GUILayout::Label("title", {GUILayout::Height(30)});
    GUILayout::Space(10);
    GUILayout::BeginHorizontal({GUILayout::Height(50)});
    // Gives no height of its own; expanding makes it take the row's fixed 50.
    GUILayout::Button("a", {GUILayout::Width(100), GUILayout::ExpandHeight(true)});
    GUILayout::FlexibleSpace();
    GUILayout::Button("b", {GUILayout::Width(100)});
    GUILayout::EndHorizontal();
    GUILayout::FlexibleSpace();
    GUILayout::Button("bottom", {GUILayout::Height(40)});
    GUILayout::EndArea();
  });
  h.Step(2);
  ExpectRect(Only("title").rect, {0, 0, 300, 30});
  // Space counts as a child of its own, so there is a gap before and after its 10 pixels.
  const float rowY = 30 + kGap + 10 + kGap;
  ExpectRect(Only("a").rect, {0, rowY, 100, 50});
  // 300 wide area less b's 100: the flexible space took all that was left between them.
  EXPECT_NEAR(Only("b").rect.x, 200, 0.05);
  EXPECT_NEAR(Only("b").rect.y, rowY, 0.05);
  // 400 less its own 40 gives y = 360; without a width option the button stretches across the
  // column.
  ExpectRect(Only("bottom").rect, {0, 360, 300, 40});
}

TEST_F(GuiTest, FirstFrameIsApproximateAndShrinkingHonoursMinimums) {
  OnGui([&] {
    GUILayout::BeginArea({0, 0, 100, 100});
    GUILayout::BeginHorizontal();
    // Width(80) must not leave 80 as the lower bound: right needs at least 30 of the 100, so left
    // has to go below its width, down to 20 at most.
    GUILayout::Button("left",
                      {GUILayout::MinWidth(20), GUILayout::Width(80), GUILayout::MinWidth(20)});
    GUILayout::Button("right", {GUILayout::MinWidth(30), GUILayout::MaxWidth(80)});
    GUILayout::EndHorizontal();
    GUILayout::EndArea();
  });
  // Before any measurement only the start of the row is certain, so no width is checked yet.
  h.Step();
  EXPECT_NEAR(Only("left").rect.x, 0, 0.05);
  h.Step();
  // Short of space (80 + 80 > 96): each shrinks between its minimum and its natural width.
  const auto left = Only("left").rect;
  const auto right = Only("right").rect;
  EXPECT_GE(left.width, 20);
  EXPECT_GE(right.width, 30);
  // Shrinking takes away just the shortage, so the row still ends at the area's edge.
  EXPECT_NEAR(left.width + kGap + right.width, 100, 0.05);
  EXPECT_NEAR(right.x, left.xMax() + kGap, 0.05);
}

TEST_F(GuiTest, LayoutInsideWindowAndScrollView) {
  // Kept outside the callback because that runs again for each frame, while the scroll position
  // has to last between frames.
  engine::Vector2 scroll;
  OnGui([&] {
    GUI::Window(
        3, {100, 100, 400, 300},
        [&](int) {
          GUILayout::Button("top", {GUILayout::Height(30)});
          // The call takes the old position and returns the new one; storing it is what makes
          // scrolling persist.
          scroll = GUILayout::BeginScrollView(scroll);
          for (int i = 0; i < 30; ++i)
            GUILayout::Label("line " + std::to_string(i), {GUILayout::Height(20)});
          GUILayout::EndScrollView();
        },
        "Log");
  });
  h.Step(2);
  const auto& pad = GUI::Skin().window.padding;
  // Window content is placed in screen coordinates, inside the skin's padding on each side.
  ExpectRect(Only("top").rect,
             {100.0f + pad.left, 100.0f + pad.top, 400.0f - pad.horizontal(), 30});
  const auto line0 = Only("line 0");
  EXPECT_NEAR(line0.rect.y, 100 + pad.top + 30 + kGap, 0.05);
  // Stops here without a clip, since the clip rect read next would mean nothing.
  ASSERT_TRUE(line0.hasClip);
  EXPECT_NEAR(line0.clip.yMax(), 100 + 300 - pad.bottom, 0.05)
      << "the view fills the window's rest";
  // 30 labels of 20 need at least 600 pixels of height, and the whole window has 300.
  EXPECT_FALSE(h.DrawList().OfKind(engine::DrawKind::Scrollbar).empty()) << "30 lines overflow";
}

// Unbalanced groups end in a log entry, and the frame still completes.
TEST_F(GuiTest, MismatchedEndIsReported) {
  OnGui([&] {
    GUILayout::BeginHorizontal();
    GUILayout::EndVertical();
  });
  h.Step();
  EXPECT_TRUE(h.LogContains("GUILayout"));
}

}  // namespace
