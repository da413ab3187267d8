#pragma once
// Shared set-up of the ads plug-in's tests: a headless engine whose streaming assets hold good
// configuration files, a scene list built in code, the statics of the plug-in back to the start
// of the process, and readers of the plug-in's log lines.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/Ad.hpp"
#include "ads/Internet.hpp"
#include "ads/NativeBridge.hpp"
#include "ads/PauseController.hpp"
#include "ads/Policy.hpp"
#include "ads/Sharing.hpp"
#include "ads/ZQEvents.hpp"
#include "config/ZQParseJsonConfig.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/platform/Log.hpp"
#include "engine/testing/Harness.hpp"
#include "support/ConfigFiles.hpp"

namespace adstest {

using Plugin = ZQEvents::ZQEvents;

inline void ResetAdsStatics() {
  ZQConfigsParser::ZQParseJsonConfig::ResetStatics();
  Plugin::ResetStatics();
  ZQEvents::Ad::ResetStatics();
  ZQEvents::Policy::ResetStatics();
  ZQEvents::Internet::ResetStatics();
  ZQEvents::Sharing::ResetStatics();
  ZQEvents::PauseController::ResetStatics();
  ZQEvents::NativeBridge::ResetStatics();
}

class AdsTest : public ::testing::Test {
 public:
  /// Lines of the plug-in's logger ("ZQEvents: " taken off), oldest first.
  static std::vector<std::string> PluginLines() {
    std::vector<std::string> lines;
    for (const auto& entry : engine::Log::Captured()) {
      if (entry.message.rfind("ZQEvents: ", 0) == 0) lines.push_back(entry.message.substr(10));
    }
    return lines;
  }

 protected:
  void SetUp() override {
    ResetAdsStatics();
    harness_ = std::make_unique<engine::testing::Harness>();
    test_support::WriteGoodConfigFiles(harness_->contentRoot() / "StreamingAssets");
    SetScenes({"SceneCustomCode", "LevelA", "LevelB"});
    harness_->LoadScene(0);
  }
  void TearDown() override {
    harness_.reset();
    ResetAdsStatics();
  }

  engine::testing::Harness& harness() { return *harness_; }

  /// Scenes built in code, each with one root object "<name> Root".
  void SetScenes(const std::vector<std::string>& names, const std::string& markedScene = {}) {
    std::vector<engine::SceneEntry> scenes;
    for (const auto& name : names) {
      scenes.push_back(engine::SceneEntry{name, {}, [name, markedScene] {
                                            engine::SceneObject::Create(name + " Root");
                                            if (name == markedScene) {
                                              engine::SceneObject::Create(
                                                  Plugin::NO_NEW_SCENE_EVENT);
                                            }
                                          }});
    }
    harness_->SetScenes(std::move(scenes));
  }

  /// A plug-in component on its own object, as the host makes it; not loaded until frames run.
  Plugin& AddPlugin(const std::string& objectName = "Ads Object") {
    return *engine::SceneObject::Create(objectName)->AddComponent<Plugin>();
  }

  /// Adds the plug-in (with its debug mode, which it hands to the bridge at load) and runs
  /// frames until it has loaded.
  Plugin& StartPlugin(bool debugMode = false) {
    auto& plugin = AddPlugin();
    plugin.DebugMode = debugMode;
    EXPECT_TRUE(harness_->StepUntil([] { return Plugin::isInit; }, 30));
    return plugin;
  }

  /// Every captured line at `type`.
  static std::vector<std::string> LinesAt(engine::LogType type) {
    std::vector<std::string> lines;
    for (const auto& entry : engine::Log::Captured()) {
      if (entry.type == type) lines.push_back(entry.message);
    }
    return lines;
  }

  static bool HasPluginLine(const std::string& line) {
    for (const auto& l : PluginLines()) {
      if (l == line) return true;
    }
    return false;
  }

 private:
  std::unique_ptr<engine::testing::Harness> harness_;
};

/// Counts the raises of a facade event without arguments.
struct Counter {
  int count = 0;
  explicit Counter(engine::Event<>& event) {
    event.Subscribe([this] { ++count; });
  }
};

}  // namespace adstest
