/*
 * Exercises the slider, joystick, drag view, two orbit cameras and steering wheel by playing
 * pointer input through whole frames and comparing the resulting values with worked numbers.
 * Fixtures set fields inside the build callback, before the first frame, because some layouts and
 * starting angles are taken from them at start. Drags need separate frames for press, move and
 * release, since the controls work from what changed between frames. Touch input counts y from the
 * bottom, while mouse input and rectangles count it from the top.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ControlsTestScene.hpp"
#include "controls/DeltaView.hpp"
#include "controls/JoystickControl.hpp"
#include "controls/OrbitView.hpp"
#include "controls/Slider.hpp"
#include "controls/SteeringWheel.hpp"
#include "controls/WarOrbitView.hpp"
#include "engine/assets/Resources.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/platform/Application.hpp"

namespace {

using controls_test::ControlsScene;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;

void ExpectNear(const Vector3& a, const Vector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
  EXPECT_NEAR(a.z, b.z, 1e-3f);
}

// --- Slider --------------------------------------------------------------------------------------

class SliderTest : public ControlsScene {
 protected:
  Slider* slider_ = nullptr;
  void Make(Slider::Orientation orientation, Rect rect) {
    Build([&] {
      slider_ = Add<Slider>("power", rect, Control::ControlState::Control, Control::Priority::High);
      slider_->orientation = orientation;
      slider_->minValue = 0;
      slider_->maxValue = 1;
    });
  }
  /// Presses at `from`, drags to `to` and releases (GUI coordinates).
  void Drag(Vector2 from, Vector2 to) {
    // Each event gets a frame of its own, so the slider sees a press, then a drag, then a release.
    H().MouseDown(from.x, from.y);
    H().Step();
    H().MouseMove(to.x, to.y);
    H().Step();
    H().MouseUp(to.x, to.y);
    H().Step();
  }
};

TEST_F(SliderTest, VerticalThumbDraggedToTheBottomGivesMaxValue) {
  Make(Slider::Orientation::Vertical, {100, 100, 40, 400});
  Drag({120, 105}, {120, 2000});  // far past the end: clamped
  EXPECT_FLOAT_EQ(slider_->value, 1.0f);
  // Starts near the bottom, where the first drag left the thumb. The minimum is at the top of a
  // vertical slider, so dragging past the top clamps to 0.
  Drag({120, 495}, {120, -500});
  EXPECT_FLOAT_EQ(slider_->value, 0.0f);
}

// The cases share one slider and run in order. Pressing at 600 gives (600 - 200) / 800 = 0.5; the
// second case expects 0.5 only because its press misses and that value remains. The last two drag
// past the ends and clamp to 1 and 0.
TEST_F(SliderTest, HorizontalValueFollowsThePointerFromMinAtTheLeft) {
  Make(Slider::Orientation::Horizontal, {200, 600, 800, 40});
  struct Case {
    float from, to;
    float expected;
  };
  // The right edge (x 1000) is outside the track: a press there does nothing.
  for (const Case& c : std::vector<Case>{
           {600, 600, 0.5f}, {1000, 200, 0.5f}, {600, 5000, 1.0f}, {995, -50, 0.0f}}) {
    Drag({c.from, 620}, {c.to, 620});
    EXPECT_NEAR(slider_->value, c.expected, 1e-4f) << c.from << " -> " << c.to;
  }
}

TEST_F(SliderTest, OnlyInModeGameAndUnknownOrientationDrawsNothing) {
  Make(Slider::Orientation::Horizontal, {200, 600, 800, 40});
  SetMode(InterfaceMode::GameMenu);
  Drag({1000, 620}, {1000, 620});
  EXPECT_FLOAT_EQ(slider_->value, 0.0f);
  EXPECT_TRUE(H().DrawList().OfKind(engine::DrawKind::Thumb).empty());
  SetMode(InterfaceMode::Game);
  // The draw list shows the last frame, so a new mode or orientation needs a step before it can be
  // checked.
  H().Step();
  EXPECT_EQ(H().DrawList().OfKind(engine::DrawKind::Thumb).size(), 1u);
  slider_->orientation = static_cast<Slider::Orientation>(2);
  H().Step();
  EXPECT_TRUE(H().DrawList().OfKind(engine::DrawKind::Thumb).empty());
}

TEST_F(SliderTest, TouchOnTheSliderNeverReachesTheCameraViewBehind) {
  WarOrbitView* view = nullptr;
  Build([&] {
    slider_ = Add<Slider>("power", {200, 600, 800, 40}, Control::ControlState::Control,
                          Control::Priority::High);
    // The view is given an empty rectangle, yet the orbit tests below show that it takes touches
    // all the same. What keeps this touch from it is the slider's earlier place in the order.
    view = Add<WarOrbitView>("view", {}, Control::ControlState::World, Control::Priority::Low);
  });
  H().TouchDown(0, 600, 100);  // GUI y 620
  H().Step();
  EXPECT_TRUE(slider_->hasTouches());
  EXPECT_FALSE(view->hasTouches());
}

TEST(SliderStyleTest, ReadsStylesAndRejectsBadOnes) {
  std::optional<engine::GUIStyle> style;
  std::string error;
  EXPECT_TRUE(Slider::ReadStyle(nlohmann::json::parse(R"({"fixedWidth": 30, "background": null})"),
                                style, error));
  ASSERT_TRUE(style);
  EXPECT_EQ(style->fixedWidth, 30);
  // JSON null is valid and clears the style read just before, which means "no style" rather than
  // an error.
  EXPECT_TRUE(Slider::ReadStyle(nullptr, style, error));
  EXPECT_FALSE(style);
  struct Bad {
    const char* json;
    const char* message;
  };
  for (const Bad& bad :
       std::vector<Bad>{{"3", "expected a slider style object or null"},
                        {R"({"colour": 1})", "unknown slider style key \"colour\""},
                        {R"({"fixedHeight": -2})", "fixedHeight must be a number of pixels from 0"},
                        {R"({"fixedWidth": "wide"})", "fixedWidth must be a number"},
                        {R"({"background": 5})", "background must be a texture resource path"}}) {
    error.clear();
    EXPECT_FALSE(Slider::ReadStyle(nlohmann::json::parse(bad.json), style, error)) << bad.json;
    EXPECT_NE(error.find(bad.message), std::string::npos) << error;
  }
}

// --- Joystick and delta view ---------------------------------------------------------------------

class JoystickTest : public ControlsScene {
 protected:
  JoystickControl* joy_ = nullptr;
  void SetUp() override {
    ControlsScene::SetUp();
    Build([this] {
      joy_ = Add<JoystickControl>("joy");
      joy_->joyCenter = {0.2f, 0.8f};
      joy_->radius = 0.15f;
    });
  }
};

// The centre's fractions count from the top left: 0.2 * 1280 = 256, and 720 - 0.8 * 720 = 144 from
// the bottom. The radius is 0.15 * 720 = 108. In GUI coordinates the rectangle starts at 256 - 108
// = 148 and 576 - 108 = 468 and is two radii wide.
TEST_F(JoystickTest, LaidOutFromScreenFractionsAtStart) {
  EXPECT_EQ(joy_->jCenter, Vector2(256, 144));
  EXPECT_FLOAT_EQ(joy_->rad, 108);
  const Rect r = joy_->ControlRect();
  EXPECT_NEAR(r.x, 148, 1e-3f);
  EXPECT_NEAR(r.y, 468, 1e-3f);
  EXPECT_NEAR(r.width, 216, 1e-3f);
  EXPECT_NEAR(r.height, 216, 1e-3f);
}

// One radius from the centre is full deflection: (310 - 256) / 108 = 0.5. Each axis is clamped by
// itself, so the far corner gives (-1, 1) and not a vector of length 1. The finger stays owned
// outside the rectangle, and lifting it returns the stick to zero.
TEST_F(JoystickTest, DirectionFromTheCentreInRadiiClamped) {
  struct Case {
    Vector2 at;  // bottom-up
    Vector2 expected;
  };
  H().TouchDown(0, 256, 144);
  H().Step();
  EXPECT_EQ(joy_->joyPosition, Vector2(0, 0));
  for (const Case& c : std::vector<Case>{{{310, 144}, {0.5f, 0}},
                                         {{256, 90}, {0, -0.5f}},
                                         {{556, 144}, {1, 0}},
                                         {{0, 1000}, {-1, 1}}}) {
    H().TouchMove(0, c.at.x, c.at.y);
    H().Step();
    EXPECT_NEAR(joy_->joyPosition.x, c.expected.x, 1e-4f) << c.at.x << "," << c.at.y;
    EXPECT_NEAR(joy_->joyPosition.y, c.expected.y, 1e-4f) << c.at.x << "," << c.at.y;
  }
  H().TouchUp(0, 0, 1000);
  H().Step();
  EXPECT_EQ(joy_->joyPosition, Vector2(0, 0));
}

TEST_F(JoystickTest, EditorUsesTheKeyboardAxes) {
  engine::Application::SetEditor(true);
  engine::Input::QueueKey(engine::KeyCode::RightArrow, true);
  H().Step();
  EXPECT_EQ(joy_->joyPosition, Vector2(1, 0));
}

TEST_F(ControlsScene, DeltaViewGivesTheDragTimesSenseWithYDown) {
  DeltaView* view = nullptr;
  Build([&] {
    view = Add<DeltaView>("delta");
    view->sense = 0.5f;
  });
  EXPECT_EQ(view->ControlRect(), Rect(0, 0, 1280, 720));
  H().TouchDown(0, 100, 100);
  H().Step();
  H().TouchMove(0, 120, 160);
  H().Step();
  // The finger moved by (20, 60); times 0.5 and with y turned downwards that is (10, -30). The
  // value covers one frame only, so a still finger gives zero next.
  EXPECT_EQ(view->delta, Vector2(10, -30));
  H().Step();
  EXPECT_EQ(view->delta, Vector2(0, 0));
}

// --- Camera views --------------------------------------------------------------------------------

TEST(ClampAngleTest, OneTurnIntoRangeThenClamped) {
  // At most one full turn is added or taken before clamping: -190 becomes 170 and ends at the
  // upper limit, while -170 is left alone and ends at the lower one. 180 itself is not turned.
  struct Case {
    float angle, min, max, expected;
  };
  for (const Case& c : std::vector<Case>{{-190, -10, 80, 80},
                                         {-170, -10, 80, -10},
                                         {200, -180, 180, -160},
                                         {180, -180, 180, 180},
                                         {30, -10, 80, 30},
                                         {370, -360, 360, 10}}) {
    EXPECT_FLOAT_EQ(OrbitView::ClampAngle(c.angle, c.min, c.max), c.expected) << c.angle;
    EXPECT_FLOAT_EQ(WarOrbitView::ClampAngle(c.angle, c.min, c.max), c.expected) << c.angle;
  }
}

// One fixture for both camera types, which differ in the sign of a vertical drag and in whether
// the mode stops them.
template <class View>
class OrbitTest : public ControlsScene {
 protected:
  View* view_ = nullptr;
  engine::SceneObject* target_ = nullptr;
  const Vector3 targetAt_{1, 2, 3};
  void SetUp() override {
    ControlsScene::SetUp();
    Build([this] {
      target_ = engine::SceneObject::Create("Target");
      target_->transform().SetPosition(targetAt_);
      view_ = Add<View>("Main Camera", {}, Control::ControlState::World, Control::Priority::Low);
      view_->transform().SetEulerAngles({10, 30, 0});
      view_->target = target_;
      view_->distance = 10;
      // With speed 50 a drag of 100 pixels turns the camera by 50 degrees, the ratio behind the
      // expected angles below.
      view_->xSpeed = 50;
      view_->ySpeed = 50;
      view_->yMinLimit = -80;
      view_->yMaxLimit = 80;
    });
  }
  /// Drags finger 0 by (dx, dy) pixels, bottom-up, in one frame.
  void Drag(float dx, float dy) {
    // The press takes its own frame so that the move counts as a drag, and the release lets the
    // next call begin a new touch with the same finger.
    H().TouchDown(0, 640, 300);
    H().Step();
    H().TouchMove(0, 640 + dx, 300 + dy);
    H().Step();
    H().TouchUp(0, 640 + dx, 300 + dy);
    H().Step();
  }
  // The camera must stand 10 units, the distance set above, behind the target and look at it. With
  // both angles zero that would be (1, 2, -7).
  void ExpectCameraAt(float yaw, float pitch) {
    EXPECT_NEAR(view_->x, yaw, 1e-3f);
    EXPECT_NEAR(view_->y, pitch, 1e-3f);
    const engine::Quaternion r = engine::Quaternion::Euler(pitch, yaw, 0);
    ExpectNear(view_->transform().position(), r * Vector3{0, 0, -10} + targetAt_);
    ExpectNear(view_->transform().forward(), r * Vector3::forward());
  }
};

using OrbitViewTest = OrbitTest<OrbitView>;
using WarOrbitViewTest = OrbitTest<WarOrbitView>;

// Drags add up, so each expectation starts from the last: 10 - 50 = -40, then -90 clamped to -80,
// then -80 - 150 = -230.
TEST_F(OrbitViewTest, StartsFromItsRotationAndDragUpLowersThePitch) {
  ExpectCameraAt(30, 10);
  Drag(100, 0);
  ExpectCameraAt(80, 10);
  Drag(0, 100);
  ExpectCameraAt(80, -40);
  Drag(0, 100);  // clamped at the lower limit
  ExpectCameraAt(80, -80);
  Drag(0, 300);  // -230 is first turned into 130, then clamped to the upper limit
  ExpectCameraAt(80, 80);
}

TEST_F(OrbitViewTest, MovesInEveryModeAndStopsWhenTheTargetIsGone) {
  SetMode(InterfaceMode::Win);
  Drag(100, 0);
  ExpectCameraAt(80, 10);
  engine::Destroy(target_);
  // The frame after Destroy lets the view notice that its target is gone before the position is
  // recorded.
  H().Step();
  const Vector3 before = view_->transform().position();
  Drag(100, 100);
  EXPECT_EQ(view_->transform().position(), before);
  EXPECT_NEAR(view_->x, 80, 1e-3f);
}

// A vertical drag has the opposite sign to OrbitView: 10 + 50 = 60, then 110 clamped to 80.
TEST_F(WarOrbitViewTest, DragUpRaisesThePitchWithinTheLimits) {
  ExpectCameraAt(30, 10);
  Drag(0, 100);
  ExpectCameraAt(30, 60);
  Drag(-100, 100);
  ExpectCameraAt(-20, 80);
}

TEST_F(WarOrbitViewTest, OnlyInModeGame) {
  SetMode(InterfaceMode::GameMenu);
  const Vector3 before = view_->transform().position();
  Drag(100, 100);
  EXPECT_EQ(view_->transform().position(), before);
  EXPECT_NEAR(view_->x, 30, 1e-3f);
  SetMode(InterfaceMode::Game);
  // Starts from the old angle of 30, so the drag made in the menu was dropped and not saved up.
  Drag(100, 0);
  ExpectCameraAt(80, 10);
}

// --- Steering wheel ------------------------------------------------------------------------------

class SteeringWheelTest : public ControlsScene {
 protected:
  SteeringWheel* wheel_ = nullptr;
  void SetUp() override {
    ControlsScene::SetUp();
    // Switched off before the scene exists, so finding it on later proves that the wheel did it.
    engine::Input::SetMultiTouchEnabled(false);
    Build([this] {
      wheel_ = engine::SceneObject::Create("Wheel")->AddComponent<SteeringWheel>();
      wheel_->texture = engine::Resources::Load<engine::Texture2D>("Images/Controls/SteeringWheel");
    });
  }
};

// The wheel is three units wide, 270 pixels, and centred: (1280 - 270) / 2 = 505.
TEST_F(SteeringWheelTest, LaidOutAtTheBottomCentreAndSwitchesMultiTouchOn) {
  // Unit 90 px on 1280 x 720, no banner.
  EXPECT_EQ(wheel_->position, Rect(505, 427.5f, 270, 270));
  EXPECT_TRUE(engine::Input::multiTouchEnabled());
}

TEST_F(SteeringWheelTest, AngleKeepsOnlyValuesInsideTwoTurns) {
  SteeringWheel::SetAngle(719);
  EXPECT_FLOAT_EQ(SteeringWheel::Angle(), 719);
  // Both limits are excluded, and a value outside them is ignored, not clamped, so 719 stays.
  for (float bad : {800.0f, 720.0f, -720.0f}) {
    SteeringWheel::SetAngle(bad);
    EXPECT_FLOAT_EQ(SteeringWheel::Angle(), 719) << bad;
  }
}

TEST_F(SteeringWheelTest, DriftsBackToZeroWithoutTouchesAndIsDrawnRotated) {
  SteeringWheel::SetAngle(100);
  H().Step();
  EXPECT_LT(SteeringWheel::Angle(), 100);
  EXPECT_GT(SteeringWheel::Angle(), 90);
  const auto drawn = H().FindTexture("SteeringWheel");
  ASSERT_EQ(drawn.size(), 1u);
  // Only the size of the rotation is checked, not its sign, and the tolerance allows for the drift
  // within the frame.
  EXPECT_NEAR(std::fabs(drawn[0].rotation), 100, 2);
  H().Step(600);
  EXPECT_NEAR(SteeringWheel::Angle(), 0, 0.01f);
}

// One pixel turns the wheel by one degree, and the sign depends on the side of the centre at x
// 640. In the first case the finger moves 10 to the right below the middle, giving -10; on the
// right half, moving 10 down gives +10.
TEST_F(SteeringWheelTest, DragsInsideTheBandTurnTheWheel) {
  struct Case {
    Vector2 from, to;  // bottom-up
    float expected;
  };
  const std::vector<Case> cases = {
      {{600, 300}, {610, 300}, -10},  // lower half of the band, left half: -dx
      {{700, 300}, {700, 290}, 10},   // right half: -dy
      {{600, 300}, {600, 320}, 20},   // left half: +dy
      {{600, 10}, {590, 10}, 10},     // still above the banner top
      {{600, 500}, {650, 520}, 0},    // above the band
      {{400, 300}, {420, 320}, 0},    // left of the wheel
  };
  for (const Case& c : cases) {
    // The angle is static and carries over between cases, so each one must start again from zero.
    SteeringWheel::SetAngle(0);
    H().TouchDown(0, c.from.x, c.from.y);
    H().Step();
    H().TouchMove(0, c.to.x, c.to.y);
    H().Step();
    EXPECT_FLOAT_EQ(SteeringWheel::Angle(), c.expected) << c.from.x << "," << c.from.y;
    H().TouchUp(0, c.to.x, c.to.y);
    H().Step();
  }
}

}  // namespace
