// Touches, mouse and keys as frames see them, fed through the harness like a device would.

#include <gtest/gtest.h>

#include "engine/input/Input.hpp"
#include "engine/testing/Harness.hpp"

using engine::Input;
using engine::KeyCode;
using engine::TouchPhase;
using engine::Vector2;

namespace {

// Each test gets a new fixture and so a new harness. Events given to the harness become visible to
// Input with the next Step, which stands for one frame.
class InputTest : public ::testing::Test {
 protected:
  engine::testing::Harness h;
};

TEST_F(InputTest, TouchGoesThroughItsPhasesAndIsGoneTheFrameAfterItEnds) {
  h.TouchDown(3, 100, 200);
  h.Step();
  // An assertion, not an expectation: GetTouch(0) needs a touch to read.
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{100, 200}));

  // A frame without events keeps the finger in the list as Stationary, with its delta back at
  // zero.
  h.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2::zero());

  // Two moves in one frame add up to a single Moved: from (100, 200) to (130, 180) is (30, -20),
  // not the (20, -10) of the last event.
  h.TouchMove(3, 110, 190);
  h.TouchMove(3, 130, 180);
  h.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{30, -20}));
  EXPECT_GT(Input::GetTouch(0).deltaTime, 0.0f);

  // The lifted finger is still listed for one frame, so that code polling once a frame can see
  // Ended.
  h.TouchUp(3, 130, 180);
  h.Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

  h.Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

// Down and up arrive before the same Step. The end is held back for a frame; otherwise Began would
// be overwritten and a poller would miss the tap.
TEST_F(InputTest, TapWithinOneFrameStillShowsItsBegin) {
  h.TouchDown(0, 10, 10);
  h.TouchUp(0, 10, 10);
  h.Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  h.Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  h.Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, QuickSecondTapCountsTwo) {
  h.TouchDown(0, 50, 50);
  h.Step();
  h.TouchUp(0, 50, 50);
  h.Step();
  // Two pixels and one pixel off the first tap: a repeated tap need not hit exactly the same
  // point.
  h.TouchDown(0, 52, 51);
  h.Step();
  EXPECT_EQ(Input::GetTouch(0).tapCount, 2);
}

TEST_F(InputTest, TwoFingersInOrderAndMultiTouchSwitch) {
  h.TouchDown(0, 10, 10);
  h.TouchDown(1, 500, 300);
  h.Step();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  // Works at once, with no Step in between: the count and the list both drop the second finger
  // although it is still down.
  Input::SetMultiTouchEnabled(false);
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::touches().size(), 1u);
}

TEST_F(InputTest, MouseButtonDownAndUpOnlyInTheirFrame) {
  h.MouseDown(100, 100);
  h.Step();
  // Down marks the change and is true for one frame; GetMouseButton is the state and stays true
  // until the release.
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::mousePosition(), (Vector2{100, 620}));  // bottom-left origin on 1280 x 720
  h.Step();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  // In the release frame Up is true and the held state already false.
  h.MouseUp(100, 100);
  h.Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  h.Step();
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, MouseEmulatesFingerZeroOnlyWhenAskedTo) {
  h.MouseDown(200, 100);
  h.Step();
  // Emulation is off by default, so a press counts as mouse only.
  EXPECT_EQ(Input::touchCount(), 0);
  // Released before the switch is turned on, so that the next press is a new one and gives a
  // Began.
  h.MouseUp(200, 100);
  h.Step();

  Input::SetMouseEmulatesTouch(true);
  h.MouseDown(200, 100);
  h.Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  // The emulated touch uses the mouse position, counted from the bottom: 720 - 100 = 620. The
  // touches fed in directly above keep their y as given.
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{200, 620}));
  h.MouseMove(260, 100);
  h.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{60, 0}));
  h.MouseUp(260, 100);
  h.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  h.Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

// One PressKey covers both press and release: down in the first frame, up in the second, nothing
// in the third.
TEST_F(InputTest, PressedKeyIsDownForExactlyOneFrame) {
  h.PressKey(KeyCode::Escape);
  h.Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::BackQuote));
  h.Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
  h.Step();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
}

TEST_F(InputTest, HeldKeyRepeatsNoDown) {
  Input::QueueKey(KeyCode::A, true);
  h.Step();
  // The key has not been released in between, so this second press changes no state and must not
  // count as a new Down.
  Input::QueueKey(KeyCode::A, true);  // auto-repeat from the platform
  h.Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
  EXPECT_TRUE(Input::GetKey(KeyCode::A));
}

TEST_F(InputTest, NamedAxesFromKeysAndMouse) {
  Input::QueueKey(KeyCode::RightArrow, true);
  Input::QueueKey(KeyCode::S, true);
  // Sets the starting point, so that the axes below measure just the later move of (50, -20).
  h.MouseMove(100, 100);
  h.Step();
  h.MouseMove(150, 80);
  h.Step();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -1.0f);
  // Mouse axes are scaled by a tenth: 50 pixels give 5. Key axes are plain 1 or -1.
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 5.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 2.0f);  // the pointer went up by 20 pixels
  // An unknown name reads as zero and is logged, so a misspelt axis does not stop the frame.
  EXPECT_FLOAT_EQ(Input::GetAxis("Jump"), 0.0f);
  EXPECT_TRUE(h.LogContains("no axis named \"Jump\""));
}

TEST_F(InputTest, AccelerationIsSettableAndResetRestoresDefaults) {
  Input::SetAcceleration({0, 3, 0});
  EXPECT_EQ(Input::acceleration(), (engine::Vector3{0, 3, 0}));
  // Leaves a finger down, so that Reset has a live touch to drop; it does so without another Step.
  h.TouchDown(0, 1, 1);
  h.Step();
  Input::Reset();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::acceleration(), (engine::Vector3{0, 0, -1}));
}

}  // namespace
