/*
 * Loads controls from scene text and checks that each field reaches its component, or that a bad
 * one stops the load. The path is the same in both tests: register the component types, build the
 * fixture's scene, write the text to a file and read it back. A good file is then instantiated and
 * stepped once, so that values worked out at start can be checked as well as the plain fields.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ControlsTestScene.hpp"
#include "controls/ControlsComponents.hpp"
#include "controls/JoystickControl.hpp"
#include "controls/Slider.hpp"
#include "controls/SmartButton.hpp"
#include "controls/SteeringWheel.hpp"
#include "controls/TouchController.hpp"
#include "controls/WarOrbitView.hpp"
#include "engine/core/SceneFile.hpp"
#include "engine/core/SceneObject.hpp"
#include "screens/ScreensComponents.hpp"

namespace {

using controls_test::ControlsScene;

// Enum fields appear in both accepted forms: priority is the name "High" for the button and the
// number 1, read as Middle, for the slider. The camera refers to its target by object name.
constexpr const char* kLevel = R"({"objects": [
  {"name": "Target", "position": [0, 1, 0]},
  {"name": "Touch", "components": [{"type": "TouchController"}]},
  {"name": "Fire", "components": [{"type": "SmartButton", "fields": {
     "state": "Control", "priority": "High", "ControlRect": [1100, 560, 150, 150],
     "buttonTexture": "Images/Controls/FireButton", "enableMultiTouch": true}}]},
  {"name": "Power", "components": [{"type": "Slider", "fields": {
     "priority": 1, "ControlRect": [40, 100, 60, 400], "value": 0.25, "minValue": 0, "maxValue": 2,
     "orientation": "Horizontal", "sliderStyle": {"background": "Images/Controls/PowerBar"},
     "thumbStyle": {"background": "Images/Controls/PowerArrow", "fixedWidth": 24}}}]},
  {"name": "Camera", "components": [{"type": "WarOrbitView", "fields": {
     "state": "World", "target": {"object": "Target"}, "distance": 25, "xSpeed": 40, "ySpeed": 30,
     "yMinLimit": 5, "yMaxLimit": 60}}]},
  {"name": "Joy", "components": [{"type": "JoystickControl", "fields": {
     "joyTexture": "Images/Controls/Joystick", "joyCenter": [0.2, 0.8], "radius": 0.15}}]},
  {"name": "Wheel", "components": [{"type": "SteeringWheel", "fields": {"texture": "Images/Controls/SteeringWheel"}}]}
]})";

class ControlsSceneFileTest : public ControlsScene {
 protected:
  // Needs Build first, because the file goes into the harness's content root. Each call writes the
  // same scene.json again. A failed read returns null and describes the reason in `error`.
  std::unique_ptr<engine::SceneFile> Read(const std::string& text, engine::SceneFileError& error) {
    const auto file = H().contentRoot() / "scene.json";
    controls_test::WriteTextFile(file, text);
    return engine::SceneFile::Read(file, error);
  }
};

TEST_F(ControlsSceneFileTest, EveryControlBindsItsFieldsByName) {
  RegisterScreensComponents();
  RegisterControlsComponents();
  Build({});
  engine::SceneFileError error;
  auto scene = Read(kLevel, error);
  ASSERT_NE(scene, nullptr) << error.ToString();
  scene->Instantiate();
  H().Step();

  auto* fire = engine::SceneObject::Find("Fire")->GetComponent<SmartButton>();
  EXPECT_EQ(fire->priority, Control::Priority::High);
  EXPECT_EQ(fire->ControlRect(), engine::Rect(1100, 560, 150, 150));
  EXPECT_TRUE(fire->enableMultiTouch);
  ASSERT_TRUE(fire->buttonTexture);

  auto* power = engine::SceneObject::Find("Power")->GetComponent<Slider>();
  EXPECT_EQ(power->priority, Control::Priority::Middle);
  EXPECT_EQ(power->orientation, Slider::Orientation::Horizontal);
  EXPECT_FLOAT_EQ(power->maxValue, 2);
  ASSERT_TRUE(power->sliderStyle && power->thumbStyle);
  EXPECT_TRUE(power->sliderStyle->normal.background);
  EXPECT_EQ(power->thumbStyle->fixedWidth, 24);

  auto* camera = engine::SceneObject::Find("Camera")->GetComponent<WarOrbitView>();
  EXPECT_EQ(camera->state, Control::ControlState::World);
  ASSERT_TRUE(camera->target);
  EXPECT_EQ(camera->target->name(), "Target");
  EXPECT_FLOAT_EQ(camera->yMinLimit, 5);

  // The radius is a fraction of the screen height: 0.15 * 720 = 108.
  EXPECT_FLOAT_EQ(engine::SceneObject::Find("Joy")->GetComponent<JoystickControl>()->rad, 108);
  EXPECT_TRUE(engine::SceneObject::Find("Wheel")->GetComponent<SteeringWheel>()->texture);
  // The scene's own dispatcher replaced the fixture's; the fire button comes first.
  ASSERT_EQ(TouchController::Instance->controls.size(), 4u);
  // The four entries are the button, slider, joystick and camera view; the steering wheel is not
  // among them. Fire leads as a High control in state Control, and Camera comes last because its
  // state is World.
  EXPECT_EQ(TouchController::Instance->controls[0]->name(), "Fire");
  EXPECT_EQ(TouchController::Instance->controls[3]->name(), "Camera");
}

// Each case spoils one slider field, and the whole read must then fail. The error has to name the
// scene object as well as the field, so that a level's author can find the entry.
TEST_F(ControlsSceneFileTest, BadValuesNameTheFieldAndLoadNothing) {
  RegisterControlsComponents();
  Build({});
  struct Case {
    const char* fields;
    const char* message;
  };
  for (const Case& c : std::vector<Case>{
           {R"({"priority": "Highest"})", "priority"},
           {R"({"orientation": "Diagonal"})", "orientation"},
           {R"({"thumbStyle": {"colour": 1}})", "unknown slider style key \"colour\""},
           {R"({"ControlRect": [1, 2, 3]})", "ControlRect"}}) {
    // A fresh error for each case keeps an earlier message from satisfying a later check.
    engine::SceneFileError error;
    const std::string text =
        std::string(
            R"({"objects": [{"name": "Power", "components": [{"type": "Slider", "fields": )") +
        c.fields + "}]}]}";
    EXPECT_EQ(Read(text, error), nullptr) << c.fields;
    EXPECT_EQ(error.object, "Power");
    EXPECT_NE(error.message.find(c.message), std::string::npos) << error.ToString();
  }
}

}  // namespace
