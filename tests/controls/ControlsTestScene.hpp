#pragma once
// A level scene built in code for the controls' tests: the touch dispatcher, the HUD (whose Mode
// gates the game's controls) and whatever controls a test adds, on a 1280 x 720 headless screen.
// Every per-process static is reset before and after, so tests pass one per process or all in one.

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/ControlsComponents.hpp"
#include "controls/TouchController.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/gui/GUI.hpp"
#include "engine/input/Input.hpp"
#include "engine/testing/Harness.hpp"
#include "screens/Interface.hpp"
#include "screens/InterfaceMode.hpp"
#include "screens/UserInterface.hpp"
#include "support/ConfigFiles.hpp"

namespace controls_test {

using test_support::WriteTextFile;

/// A 4 x 4 opaque PNG.
inline void WritePng(const std::filesystem::path& file) {
  std::filesystem::create_directories(file.parent_path());
  const std::vector<unsigned char> pixels(4 * 4 * 4, 0xff);
  stbi_write_png(file.string().c_str(), 4, 4, 4, pixels.data(), 16);
}

inline void ResetAll() {
  ResetControlsStatics();
  UserInterface::ResetStatics();
  Interface::ResetStatics();
}

class ControlsScene : public ::testing::Test {
 protected:
  void SetUp() override { ResetAll(); }
  void TearDown() override {
    harness_.reset();
    ResetAll();
  }

  /// Loads a scene with the HUD, the dispatcher (made last, so that the controls come first in
  /// creation order) and what `build` adds, then runs one frame so every control has started.
  void Build(const std::function<void()>& build, bool withHud = true) {
    engine::testing::HarnessOptions options;
    options.extraResourceRoots = {std::filesystem::path(ARTILLERY_GENERATED_DIR) / "Resources"};
    harness_ = std::make_unique<engine::testing::Harness>(options);
    const auto root = harness_->contentRoot();
    WriteTextFile(root / "Resources/banner.txt", "false");
    for (const char* name :
         {"banner", "PlayButton", "PauseButton", "MenuButton", "RestartButton", "000"}) {
      WritePng(root / "Resources/Images/Interface/UI" / (std::string(name) + ".png"));
    }
    harness_->SetScenes({{"Level", {}, [build, withHud] {
                            if (withHud)
                              engine::SceneObject::Create("HUD")->AddComponent<UserInterface>();
                            if (build) build();
                            engine::SceneObject::Create("Touch")->AddComponent<TouchController>();
                          }}});
    harness_->LoadScene(0);
    harness_->Step();
  }

  /// Adds a control of type T on a new object, with its rectangle and dispatch place.
  template <class T>
  static T* Add(const std::string& name, engine::Rect rect = {},
                Control::ControlState state = Control::ControlState::Control,
                Control::Priority priority = Control::Priority::Low) {
    T* control = engine::SceneObject::Create(name)->AddComponent<T>();
    control->SetControlRect(rect);
    control->state = state;
    control->priority = priority;
    return control;
  }

  static void SetMode(InterfaceMode mode) { UserInterface::Instance->Mode = mode; }

  engine::testing::Harness& H() { return *harness_; }

  std::unique_ptr<engine::testing::Harness> harness_;
};

}  // namespace controls_test
