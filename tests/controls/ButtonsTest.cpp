/*
 * Drives three kinds of touch button with scripted fingers, one frame at a time, and checks the
 * state each frame leaves behind. A test builds its scene first, since that creates both the
 * button and the harness that queues touches; then it queues an act, steps a frame and reads the
 * button. Expected values form sequences, each starting from what the frame before left.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ControlsTestScene.hpp"
#include "controls/ButtonControl.hpp"
#include "controls/RepeatButtonControl.hpp"
#include "controls/SmartButton.hpp"
#include "engine/assets/Resources.hpp"
#include "engine/render/Texture2D.hpp"

namespace {

using engine::Rect;
using BS = SmartButton::ButtonState;
using controls_test::ControlsScene;

// Rectangles count y from the top and touches from the bottom, so on the 720 high screen touch y
// 120 is 600 here, halfway between 500 and 700.
constexpr Rect kButton{1000, 500, 200, 200};  // touch (1100, 120) is its centre
enum class Act { None, Down, Move, Up, Down2 };

struct Frame {
  Act act;
  BS expected;
};

class SmartButtonTest : public ControlsScene {
 protected:
  SmartButton* button_ = nullptr;
  void Make(bool multiTouch = false) {
    Build([&] {
      button_ = Add<SmartButton>("fire", kButton, Control::ControlState::Control,
                                 Control::Priority::High);
      button_->enableMultiTouch = multiTouch;
      button_->buttonTexture =
          engine::Resources::Load<engine::Texture2D>("Images/Controls/FireButton");
    });
  }
  // Finger 0 presses, moves and lifts inside the button, and Down2 adds finger 1 there. None
  // queues nothing but still runs a frame, so held and released fingers can be observed.
  void Do(Act act) {
    switch (act) {
      case Act::Down:
        H().TouchDown(0, 1100, 120);
        break;
      case Act::Move:
        H().TouchMove(0, 1110, 130);
        break;
      case Act::Up:
        H().TouchUp(0, 1110, 130);
        break;
      case Act::Down2:
        H().TouchDown(1, 1050, 100);
        break;
      case Act::None:
        break;
    }
    H().Step();
  }
  void Run(const std::vector<Frame>& frames) {
    for (std::size_t i = 0; i < frames.size(); ++i) {
      Do(frames[i].act);
      EXPECT_EQ(button_->buttonState, frames[i].expected) << "frame " << i;
    }
  }
};

TEST_F(SmartButtonTest, PressGivesDownForOneFrameThenStayThenUpAndNeverNormalAgain) {
  Make();
  EXPECT_EQ(button_->buttonState, BS::Up);  // the first active frame already saw no touch
  Run({{Act::Down, BS::Down},
       {Act::None, BS::Stay},
       {Act::Move, BS::Stay},
       {Act::Up, BS::Up},
       {Act::None, BS::Up},
       {Act::Down, BS::Down}});
}

TEST_F(SmartButtonTest, FirstTouchDecidesWithoutMultiTouch) {
  Make(false);
  Run({{Act::Down, BS::Down}, {Act::Down2, BS::Stay}});
}

// The second finger has just begun, so following the last touch gives Down again; in the test
// above the first finger, already held, gives Stay.
TEST_F(SmartButtonTest, LastTouchDecidesWithMultiTouch) {
  Make(true);
  Run({{Act::Down, BS::Down}, {Act::Down2, BS::Down}, {Act::None, BS::Stay}});
}

TEST_F(SmartButtonTest, OutsideModeGameItFreezesAndIsNotDrawn) {
  Make();
  Do(Act::Down);
  EXPECT_EQ(H().FindTexture("FireButton").size(), 1u);
  SetMode(InterfaceMode::GameMenu);
  // The button misses this release because the menu mode freezes it, so it keeps Down. Back in
  // mode Game it finds no touch and goes to Up.
  Do(Act::Up);
  Do(Act::None);
  EXPECT_EQ(button_->buttonState, BS::Down);
  EXPECT_TRUE(H().FindTexture("FireButton").empty());
  SetMode(InterfaceMode::Game);
  Do(Act::None);
  EXPECT_EQ(button_->buttonState, BS::Up);
}

// With a HUD the first frame would already have turned Normal into Up.
TEST_F(SmartButtonTest, WithoutHudItDoesNothing) {
  Build([&] { button_ = Add<SmartButton>("fire", kButton); }, /*withHud=*/false);
  Do(Act::Down);
  EXPECT_EQ(button_->buttonState, BS::Normal);
}

TEST_F(SmartButtonTest, DrawnScaledToFitIntoItsRect) {
  Build([&] {
    button_ = Add<SmartButton>("fire", {100, 100, 400, 200});
    button_->buttonTexture =
        engine::Resources::Load<engine::Texture2D>("Images/Controls/FireButton");
  });
  const auto drawn = H().FindTexture("FireButton");
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].rect.height, 200);  // the square image fits the height
  EXPECT_EQ(drawn[0].rect.center(), Rect(100, 100, 400, 200).center());
}

class ButtonControlTest : public ControlsScene {};

// A touch that has just begun sets true and one that is merely held sets false. Without a touch
// the old value stays, so a quick tap leaves true and a longer press leaves false.
TEST_F(ButtonControlTest, IsPressedOnlyInTheBeganFrameAndKeptWithoutTouches) {
  ButtonControl* button = nullptr;
  Build([&] { button = Add<ButtonControl>("b", kButton); });
  struct Step {
    std::function<void()> act;
    bool expected;
  };
  const std::vector<Step> steps = {
      {[&] { H().TouchDown(0, 1100, 120); }, true},
      {[&] { H().TouchUp(0, 1100, 120); },
       true},  // a quick tap: the finger is gone, the value stays
      {[] {}, true},
      {[&] { H().TouchDown(0, 1100, 120); }, true},
      {[] {}, false},  // a longer press
      {[&] { H().TouchUp(0, 1100, 120); }, false},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    steps[i].act();
    H().Step();
    EXPECT_EQ(button->isPressed, steps[i].expected) << "step " << i;
  }
}

TEST_F(ButtonControlTest, RepeatButtonIsPressedWhileItOwnsATouchInAnyMode) {
  RepeatButtonControl* button = nullptr;
  Build([&] { button = Add<RepeatButtonControl>("r", kButton); });
  SetMode(InterfaceMode::Win);
  H().TouchDown(0, 1100, 120);
  H().Step();
  EXPECT_TRUE(button->isPressed);
  // The finger slides far outside the rectangle, yet the button stays pressed: owning the touch
  // counts, not its position.
  H().TouchMove(0, 10, 10);
  H().Step();
  EXPECT_TRUE(button->isPressed);
  H().TouchUp(0, 10, 10);
  H().Step();
  EXPECT_FALSE(button->isPressed);
}

}  // namespace
