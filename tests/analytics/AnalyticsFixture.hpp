#pragma once
// Shared set-up of the analytics tests: a headless engine whose streaming assets hold good
// configuration files, a scene list of two levels, the logging test bridge with its debug lines
// on (so the lines show what reached the bridge, in order), and the statics back to the start.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analytics/EventManager.hpp"
#include "analytics/NativeBridge.hpp"
#include "config/ZQParseJsonConfig.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/platform/Log.hpp"
#include "engine/testing/Harness.hpp"
#include "support/ConfigFiles.hpp"

namespace analyticstest {

using Tallyo::EventManager;
using Tallyo::NativeBridge;

inline void ResetAnalyticsStatics() {
  ZQConfigsParser::ZQParseJsonConfig::ResetStatics();
  EventManager::ResetStatics();
}

class AnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAnalyticsStatics();
    harness_ = std::make_unique<engine::testing::Harness>();
    test_support::WriteGoodConfigFiles(harness_->contentRoot() / "StreamingAssets");
    harness_->SetScenes({
        engine::SceneEntry{"Level1", {}, [] { engine::SceneObject::Create("Level1 Root"); }},
        engine::SceneEntry{"Level2", {}, [] { engine::SceneObject::Create("Level2 Root"); }},
    });
    harness_->LoadScene(0);
    NativeBridge::SetDebugMode(true);
  }
  void TearDown() override {
    harness_.reset();
    ResetAnalyticsStatics();
  }

  engine::testing::Harness& harness() { return *harness_; }

  /// A plug-in on its own object "Tallyo", as the host makes it; not started until frames run.
  EventManager& AddPlugin(const std::string& objectName = "Tallyo") {
    return *engine::SceneObject::Create(objectName)->AddComponent<EventManager>();
  }

  /// Adds the plug-in and runs frames until it has started (the loader reads both files).
  EventManager& StartPlugin() {
    auto& plugin = AddPlugin();
    EXPECT_TRUE(harness_->StepUntil([] { return static_cast<bool>(EventManager::Instance); }, 30));
    return plugin;
  }

  /// Lines of the plug-in's logger ("Tallyo: " taken off), oldest first.
  static std::vector<std::string> PluginLines() {
    std::vector<std::string> lines;
    for (const auto& entry : engine::Log::Captured()) {
      if (entry.message.rfind("Tallyo: ", 0) == 0) lines.push_back(entry.message.substr(8));
    }
    return lines;
  }

  /// The plug-in's lines that come from the test bridge ("Call Mock. " taken off).
  static std::vector<std::string> BridgeCalls() {
    std::vector<std::string> calls;
    for (const auto& line : PluginLines()) {
      if (line.rfind("Call Mock. ", 0) == 0) calls.push_back(line.substr(11));
    }
    return calls;
  }

  /// Lines written at warning level, whatever their source.
  static std::vector<std::string> WarningLines() {
    std::vector<std::string> lines;
    for (const auto& entry : engine::Log::Captured()) {
      if (entry.type == engine::LogType::Warning) lines.push_back(entry.message);
    }
    return lines;
  }

 private:
  std::unique_ptr<engine::testing::Harness> harness_;
};

}  // namespace analyticstest
