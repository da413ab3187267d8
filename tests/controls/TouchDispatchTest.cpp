/*
 * Checks which control receives a finger and how long it keeps it. Controls are sorted by state,
 * then priority, then registration order, and a new touch goes to the first one whose rectangle
 * holds it. From then on the finger belongs to that control until it ends or is cancelled,
 * wherever it moves. The comparer is tested directly, the dispatcher through whole frames: queue
 * input, step, then read the controls' fingers and touches. Touch positions count y from the
 * bottom, rectangles from the top.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ControlsTestScene.hpp"
#include "controls/Control.hpp"
#include "controls/ControlExample.hpp"
#include "controls/TouchController.hpp"
#include "engine/core/SceneObject.hpp"

namespace {

using engine::Rect;
using P = Control::Priority;
using S = Control::ControlState;
using controls_test::ControlsScene;

// --- Order ---------------------------------------------------------------------------------------

struct OrderCase {
  S xs;
  P xp;
  S ys;
  P yp;
  // -1 puts x first, 1 puts y first and 0 leaves them equal.
  int expected;
};

class ComparerTest : public ControlsScene {};

// Priority counts only between equal states: a Low control in state Control still goes before a
// High one in state World. The rows with state value 5 expect 1 on whichever side it stands.
TEST_F(ComparerTest, ControlStateBeforeWorldThenHigherPriorityFirst) {
  const std::vector<OrderCase> cases = {
      {S::Control, P::High, S::Control, P::Low, -1},
      {S::Control, P::Low, S::Control, P::High, 1},
      {S::Control, P::Middle, S::Control, P::Middle, 0},
      {S::World, P::Middle, S::World, P::Low, -1},
      {S::World, P::Low, S::World, P::Middle, 1},
      {S::Control, P::Low, S::World, P::High, -1},
      {S::World, P::High, S::Control, P::Low, 1},
      {static_cast<S>(5), P::High, S::Control, P::Low, 1},
      {S::Control, P::High, static_cast<S>(5), P::Low, 1},
  };
  Control* x = nullptr;
  Control* y = nullptr;
  Build([&] {
    x = Add<Control>("x");
    y = Add<Control>("y");
  });
  const Control::ControlComparer comparer;
  for (const auto& c : cases) {
    x->state = c.xs;
    x->priority = c.xp;
    y->state = c.ys;
    y->priority = c.yp;
    EXPECT_EQ(comparer.Compare(*x, *y), c.expected)
        << static_cast<int>(c.xs) << "/" << static_cast<int>(c.xp) << " vs "
        << static_cast<int>(c.ys) << "/" << static_cast<int>(c.yp);
  }
}

// Value 9 ties with Low and loses to Middle, and High beats -3, so a number outside the enum
// neither gains rank from being large nor loses it from being negative.
TEST(CheckPriorityTest, UnknownPrioritiesRankAsLow) {
  EXPECT_EQ(Control::ControlComparer::CheckPriority(static_cast<P>(9), P::Low), 0);
  EXPECT_EQ(Control::ControlComparer::CheckPriority(static_cast<P>(9), P::Middle), 1);
  EXPECT_EQ(Control::ControlComparer::CheckPriority(P::High, static_cast<P>(-3)), -1);
}

// --- Dispatch ------------------------------------------------------------------------------------

struct Placed {
  std::string name;
  Rect rect;
  S state;
  P priority;
};

struct DispatchCase {
  // Also used as the test's name suffix, so it must be unique and hold only letters, digits and
  // underscores.
  std::string what;
  std::vector<Placed> controls;  // in creation (and registration) order
  engine::Vector2 touch;         // bottom-left origin
  std::string owner;             // "" = nobody
  // GoogleTest calls this to print the parameter; without it a failure would show the struct's raw
  // bytes.
  friend void PrintTo(const DispatchCase& c, std::ostream* os) { *os << c.what; }
};

// GUI y = 720 - touch y.
const Placed kFire{"fire", {1000, 500, 200, 200}, S::Control, P::High};
// Covers the whole screen in the last rank, so it receives whatever the button does not take.
const Placed kView{"view", {0, 0, 1280, 720}, S::World, P::Low};

class DispatchTest : public ControlsScene, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(DispatchTest, NewTouchGoesToFirstControlInOrderWhoseRectHoldsIt) {
  const DispatchCase& c = GetParam();
  std::vector<Control*> made;
  Build([&] {
    for (const auto& p : c.controls)
      made.push_back(Add<Control>(p.name, p.rect, p.state, p.priority));
  });
  // Finger id 3 rather than 0 shows that the id is carried through and not confused with the
  // touch's index, which is 0.
  H().TouchDown(3, c.touch.x, c.touch.y);
  H().Step();
  // Seen in the very frame the touch began, as its Began record.
  std::string owner;
  for (Control* control : made) {
    if (control->hasTouches()) {
      EXPECT_TRUE(owner.empty()) << "owned twice";
      owner = control->name();
      EXPECT_EQ(control->GetTouch(0).phase, engine::TouchPhase::Began);
      EXPECT_EQ(control->GetTouch(0).fingerId, 3);
    }
  }
  EXPECT_EQ(owner, c.owner);
}

// In the cases with two controls the one expected to lose on rank is created first, so creation
// order alone would pick the wrong owner. Edges are half open: touch (1000, 220) is GUI (1000,
// 500), the button's top left corner, and is inside, while x 1200 = 1000 + 200 and GUI y 720 - 20
// = 700 = 500 + 200 are outside. In the overlap case (200, 520) becomes (200, 200), which both
// rectangles hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, DispatchTest,
    ::testing::Values(DispatchCase{"ButtonOverView", {kView, kFire}, {1100, 120}, "fire"},
                      DispatchCase{"ElsewhereGoesToView", {kView, kFire}, {300, 400}, "view"},
                      DispatchCase{"HigherPriorityWinsOverlap",
                                   {{"low", {0, 0, 500, 500}, S::Control, P::Low},
                                    {"high", {100, 100, 500, 500}, S::Control, P::High}},
                                   {200, 520},
                                   "high"},
                      DispatchCase{"MiddleBeforeLow",
                                   {{"low", {0, 0, 500, 500}, S::World, P::Low},
                                    {"mid", {0, 0, 500, 500}, S::World, P::Middle}},
                                   {10, 710},
                                   "mid"},
                      DispatchCase{"ControlLowBeforeWorldHigh",
                                   {{"world", {0, 0, 500, 500}, S::World, P::High},
                                    {"ctl", {0, 0, 500, 500}, S::Control, P::Low}},
                                   {10, 710},
                                   "ctl"},
                      DispatchCase{"LeftAndTopEdgesAreInside", {kView, kFire}, {1000, 220}, "fire"},
                      DispatchCase{"RightEdgeIsOutside", {kView, kFire}, {1200, 120}, "view"},
                      DispatchCase{"BottomEdgeIsOutside", {kView, kFire}, {1100, 20}, "view"},
                      DispatchCase{"NoRectHoldsIt", {kFire}, {10, 10}, ""},
                      DispatchCase{"EmptyRectNeverHolds",
                                   {{"empty", {0, 0, 0, 0}, S::Control, P::High}},
                                   {0, 720},
                                   ""}),
    [](const auto& info) { return info.param.what; });

class TouchLifeTest : public ControlsScene {
 protected:
  Control* fire_ = nullptr;
  Control* view_ = nullptr;
  void SetUp() override {
    // Statics are reset before Build fills them with the new scene's objects.
    ControlsScene::SetUp();
    Build([this] {
      view_ = Add<Control>(kView.name, kView.rect, kView.state, kView.priority);
      fire_ = Add<Control>(kFire.name, kFire.rect, kFire.state, kFire.priority);
    });
  }
};

TEST_F(TouchLifeTest, EndedTouchIsTakenAwayAndTheFingerCanBeOwnedAgain) {
  H().TouchDown(0, 1100, 120);
  H().Step();
  H().TouchMove(0, 300, 300);  // leaving the rectangle keeps it owned
  H().Step();
  ASSERT_EQ(fire_->touchCount(), 1);
  EXPECT_EQ(fire_->GetTouch(0).phase, engine::TouchPhase::Moved);
  EXPECT_FALSE(view_->hasTouches());
  H().TouchUp(0, 300, 300);
  H().Step();
  EXPECT_TRUE(fire_->fingers.empty());
  EXPECT_FALSE(fire_->hasTouches());
  // The same finger id and place as before, but now as a new touch: (300, 300) is outside the
  // button, so the view gets it. This shows that ownership ended with the release.
  H().TouchDown(0, 300, 300);
  H().Step();
  EXPECT_FALSE(fire_->hasTouches());
  EXPECT_EQ(view_->fingers, std::vector<int>{0});
}

TEST_F(TouchLifeTest, TouchFromOutsideEveryControlSlidingOverAButtonDoesNothing) {
  // An empty rectangle takes the view out of play, so the touch begins with no owner. Owners are
  // chosen only when a touch begins, so moving onto the button later does not hand it over; the
  // extra step checks the frame after the move too.
  view_->SetControlRect({0, 0, 0, 0});
  H().TouchDown(1, 10, 10);
  H().Step();
  H().TouchMove(1, 1100, 120);
  H().Step();
  H().Step();
  EXPECT_TRUE(fire_->fingers.empty());
  EXPECT_TRUE(view_->fingers.empty());
}

TEST_F(TouchLifeTest, TwoFingersGoToTheirOwnControls) {
  H().TouchDown(0, 1100, 120);
  H().TouchDown(1, 200, 200);
  H().Step();
  EXPECT_EQ(fire_->fingers, std::vector<int>{0});
  EXPECT_EQ(view_->fingers, std::vector<int>{1});
  H().TouchUp(1, 200, 200);
  H().Step();
  EXPECT_EQ(fire_->touchCount(), 1);
  EXPECT_TRUE(view_->fingers.empty());
}

TEST_F(TouchLifeTest, CancelledTouchIsTakenAway) {
  H().TouchDown(0, 1100, 120);
  H().Step();
  engine::Input::QueueTouchCancel(0, {1100, 120});
  H().Step();
  EXPECT_TRUE(fire_->fingers.empty());
}

// The list accepts duplicates, and removal takes out only the first match: {4, 7, 4} without 4 is
// {7, 4}.
TEST_F(TouchLifeTest, RemovingAFingerTheControlDoesNotOwnChangesNothing) {
  fire_->AddFinger(4);
  fire_->AddFinger(7);
  fire_->AddFinger(4);
  fire_->RemoveFinger(9);
  EXPECT_EQ(fire_->fingers, (std::vector<int>{4, 7, 4}));
  fire_->RemoveFinger(4);
  EXPECT_EQ(fire_->fingers, (std::vector<int>{7, 4}));
}

// Finger 2 is read with index 0, since these methods take a place in the control's own touch list.
// GUI y is 720 - 120 = 600, and the relative position is (1100 - 1000) / 200 and (600 - 500) /
// 200.
TEST_F(TouchLifeTest, TouchPositionsInGuiAndRelativeCoordinates) {
  H().TouchDown(2, 1100, 120);  // the centre of (1000, 500, 200, 200) in GUI coordinates
  H().Step();
  ASSERT_TRUE(fire_->hasTouches());
  EXPECT_EQ(fire_->GetTouchPosition(0), engine::Vector2(1100, 600));
  EXPECT_EQ(fire_->GetRelativeTouchPosition(0), engine::Vector2(0.5f, 0.5f));
}

TEST_F(TouchLifeTest, MouseStateFollowsThePrimaryButtonOverTheRect) {
  // Harness mouse positions are GUI coordinates.
  struct Step {
    std::function<void()> act;
    Control::MouseState expected;
  };
  const std::vector<Step> steps = {
      {[&] { H().MouseMove(10, 10); }, Control::MouseState::Out},
      {[&] { H().MouseMove(1100, 600); }, Control::MouseState::Hover},
      {[&] { H().MouseDown(1100, 600); }, Control::MouseState::Down},
      {[] {}, Control::MouseState::Stay},
      {[&] { H().MouseUp(1100, 600); }, Control::MouseState::Up},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    steps[i].act();
    H().Step();
    // Called by hand once a frame, after the step has taken in the mouse event. Down and Up mark
    // the frame of the change; the empty step between them gives Stay.
    fire_->UpdateMouse();
    EXPECT_EQ(fire_->mouseState, steps[i].expected) << "step " << i;
  }
}

TEST_F(ComparerTest, EqualControlsKeepRegistrationOrderAndSortIsByPriority) {
  std::vector<Control*> made;
  Build([&] {
    made.push_back(Add<Control>("a", {}, S::World, P::Low));
    made.push_back(Add<Control>("b", {}, S::Control, P::Low));
    made.push_back(Add<Control>("c", {}, S::World, P::High));
    made.push_back(Add<Control>("d", {}, S::Control, P::High));
    made.push_back(Add<Control>("e", {}, S::Control, P::High));
  });
  std::string order;
  for (const auto& c : TouchController::Instance->controls) order += c->name();
  // State Control comes first with d and e (High, in registration order), then b (Low); state
  // World follows with c (High) and a (Low).
  EXPECT_EQ(order, "debca");
}

TEST_F(ComparerTest, ControlExampleNeverRegistersNorReceivesTouches) {
  ControlExample* example = nullptr;
  Build([&] { example = Add<ControlExample>("example", {0, 0, 1280, 720}, S::Control, P::High); });
  // The rectangle passed to Add has no effect on this type, so it stays empty as well as
  // unregistered.
  EXPECT_EQ(example->ControlRect(), Rect(0, 0, 0, 0));
  EXPECT_TRUE(TouchController::Instance->controls.empty());
  H().TouchDown(0, 640, 360);
  H().Step();
  EXPECT_FALSE(example->hasTouches());
}

TEST_F(ComparerTest, ControlWithoutDispatcherLogsAndGetsNoTouches) {
  // A harness of its own, because the fixture's Build would add a TouchController to the scene.
  engine::testing::Harness harness;
  harness.SetScenes(
      {{"Bare", {}, [] { engine::SceneObject::Create("c")->AddComponent<Control>(); }}});
  harness.LoadScene(0);
  harness.Step();
  EXPECT_TRUE(harness.LogContains("Control \"c\": no TouchController in the scene"));
}

}  // namespace
