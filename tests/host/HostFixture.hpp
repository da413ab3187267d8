/*
 * Runs the host on a headless engine whose input files the test controls. SetUp clears the
 * statics, creates the engine and writes valid builds, project and marker files into its content
 * folder. A test may then overwrite those files or register callbacks before StartUp installs the
 * two scenes, opens scene 0 and runs one frame. The plug-ins keep their settings in statics, so
 * these are reset both before and after each test. File changes must come before the scene is
 * loaded to affect the start-up.
 */
#pragma once
// Shared set-up of the host tests: a headless engine with the configuration files and marker
// assets each test writes, the scene list "SceneCustomCode" (carrying the host) then "Level1",
// and every static of the system back to the process start.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ads/ZQEvents.hpp"
#include "analytics/EventManager.hpp"
#include "config/ZQParseJsonConfig.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Scenes.hpp"
#include "engine/testing/Harness.hpp"
#include "host/CustomQualitySetup.hpp"
#include "host/CustomResourcesManager.hpp"
#include "host/CustomResourcesManagerAssetBundles.hpp"
#include "logging/ZQLoggerConsole.hpp"
#include "support/ConfigFiles.hpp"

namespace hosttest {

using CustomCode::CustomResourcesManager;
using Json = nlohmann::json;

inline Json GoodBuilds(const std::string& buildType = "release") {
  auto builds = Json::parse(
      R"({"build_params": [{"bundle": "com.qrv.artillery", "innerID": "artillery-duel-2",
    "platform": "android", "language": ["en"], "payment": "free", "unlock": false,
    "has_banner": true, "build_type": "release"}]})");
  // Replaces only the build type, so a test can pick "test" or "screenshot" and keep the other
  // fields valid.
  builds["build_params"][0]["build_type"] = buildType;
  return builds;
}

inline Json GoodProject() {
  return Json::parse(
      R"({"project_info": {"available_languages": ["English"], "banner_method": "check",
    "banner_position": {"x": "center", "y": "bottom"}, "orientation": "ll", "resolutions": ["1280x720"]}})");
}

using test_support::WriteTextFile;

/// Puts every static the host reads or writes back to the start of the process.
inline void ResetSystemStatics() {
  ZQConfigsParser::ZQParseJsonConfig::ResetStatics();
  CustomResourcesManager::ResetStatics();
  CustomCode::CustomResourcesManagerAssetBundles::ResetStatics();
  ZQEvents::ZQEvents::ResetStatics();
  Tallyo::EventManager::ResetStatics();
  CustomQualitySetup::CustomQualitySetup::ResetStatics();
  ZQLogging::ZQLoggerConsole::ResetStatics();
}

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSystemStatics();
    // The harness must exist before the Write calls below, because they take their folder from its
    // contentRoot().
    harness_ = std::make_unique<engine::testing::Harness>();
    WriteBuilds(GoodBuilds());
    WriteProject(GoodProject());
    WriteMarkers({"ZQEvents", "EventManager", "CustomQualitySetup", "ZQLoggerConsole"});
  }
  void TearDown() override {
    // The engine is released before the statics are reset, so nothing its destruction writes to
    // them reaches the next test.
    harness_.reset();
    ResetSystemStatics();
  }

  engine::testing::Harness& harness() { return *harness_; }
  void WriteBuilds(const Json& builds) {
    WriteTextFile(harness_->contentRoot() / "StreamingAssets/zq_builds.txt", builds.dump());
  }
  void WriteProject(const Json& project) {
    WriteTextFile(harness_->contentRoot() / "StreamingAssets/zq_project.txt", project.dump());
  }
  void WriteMarkers(const std::vector<std::string>& names) {
    // Old markers are removed first, so the list given replaces the earlier one instead of adding
    // to it.
    std::filesystem::remove_all(harness_->contentRoot() / "Resources/CustomCode");
    for (const auto& name : names)
      WriteTextFile(harness_->contentRoot() / "Resources/CustomCode" / (name + ".txt"), "marker");
  }

  /// Scene 0 `firstScene` carries a host set up by `configure`; scene 1 is "Level1".
  void SetScenes(std::function<void(CustomResourcesManager&)> configure = {},
                 std::string firstScene = "SceneCustomCode") {
    harness_->SetScenes({
        engine::SceneEntry{firstScene,
                           {},
                           [configure] {
                             auto* host = engine::SceneObject::Create("CustomResourcesManager")
                                              ->AddComponent<CustomResourcesManager>();
                             // Runs while the scene is being built.
                             // ThrowParametersRunsAtTheEndOfInit relies on these values being in
                             // place before Init copies them to the plug-ins.
                             if (configure) configure(*host);
                           }},
        engine::SceneEntry{"Level1", {}, [] { engine::SceneObject::Create("Level1 Root"); }},
    });
  }

  /// Opens scene 0 and runs the loader's first frame.
  void StartUp(std::function<void(CustomResourcesManager&)> configure = {},
               std::string firstScene = "SceneCustomCode") {
    SetScenes(std::move(configure), std::move(firstScene));
    harness_->LoadScene(0);
    harness_->Step();
  }

  // Dereferences the static instance, so it may be called only once a scene with the host has been
  // loaded.
  CustomResourcesManager& host() { return *CustomResourcesManager::Instance; }

 private:
  std::unique_ptr<engine::testing::Harness> harness_;
};

}  // namespace hosttest
