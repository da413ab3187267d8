#pragma once
// A harness with one object whose OnGui runs whatever the test sets.

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Component.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/gui/GUI.hpp"
#include "engine/testing/Harness.hpp"

namespace guitest {

class GuiScript : public engine::Component {
 public:
  std::function<void()> onGui;

 protected:
  void OnGui() override {
    if (onGui) onGui();
  }
};

class GuiTest : public ::testing::Test {
 protected:
  GuiTest() { script_ = engine::SceneObject::Create("gui")->AddComponent<GuiScript>(); }
  void OnGui(std::function<void()> f) { script_->onGui = std::move(f); }

  /// The only entry with this text; fails the test when there is not exactly one.
  engine::DrawEntry Only(std::string_view text) {
    auto found = h.FindText(text);
    EXPECT_EQ(found.size(), 1u) << "entries with text " << text;
    return found.empty() ? engine::DrawEntry{} : found.front();
  }

  engine::testing::Harness h;

 private:
  GuiScript* script_ = nullptr;
};

inline void ExpectRect(const engine::Rect& actual, const engine::Rect& expected,
                       float tolerance = 0.01f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.width, expected.width, tolerance);
  EXPECT_NEAR(actual.height, expected.height, tolerance);
}

}  // namespace guitest
