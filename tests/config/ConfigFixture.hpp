#pragma once
// Shared set-up of the configuration tests: a headless engine whose streaming assets hold the
// two configuration files as each test writes them, and the statics back to the process start.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "config/ZQParseJsonConfig.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Log.hpp"
#include "engine/testing/Harness.hpp"
#include "support/ConfigFiles.hpp"

namespace configtest {

/// A build file that every check accepts.
inline nlohmann::json GoodBuilds() {
  return nlohmann::json::parse(R"({
    "build_params": [{
      "bundle": "com.qrv.artillery", "innerID": "artillery-duel-2", "platform": "android",
      "language": ["en", "ru"], "payment": "free", "unlock": false, "has_banner": true,
      "build_type": "release"
    }]
  })");
}

/// A project file that every check accepts, with no optional switch at the root.
inline nlohmann::json GoodProject() {
  return nlohmann::json::parse(R"({
    "project_info": {
      "available_languages": ["English", "Russian"],
      "banner_method": "check",
      "banner_position": {"x": "center", "y": "bottom"},
      "orientation": "ll",
      "resolutions": ["1280x720"]
    }
  })");
}

using test_support::WriteTextFile;

class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZQConfigsParser::ZQParseJsonConfig::ResetStatics();
    engine::Application::Reset();  // a parser's quit request must not reach the next test
  }
  void TearDown() override {
    harness_.reset();
    ZQConfigsParser::ZQParseJsonConfig::ResetStatics();
  }

  std::filesystem::path StreamingAssets() { return Harness().contentRoot() / "StreamingAssets"; }
  void WriteBuilds(const std::string& text) {
    WriteTextFile(StreamingAssets() / "zq_builds.txt", text);
  }
  void WriteProject(const std::string& text) {
    WriteTextFile(StreamingAssets() / "zq_project.txt", text);
  }

  engine::testing::Harness& Harness(engine::testing::HarnessOptions options = {}) {
    if (!harness_) harness_ = std::make_unique<engine::testing::Harness>(std::move(options));
    return *harness_;
  }

  /// Creates the loader the way the host does and runs its first frame.
  void RunLoader(int frames = 1) {
    Harness();
    engine::SceneObject::Create("ZQConfigsParser")
        ->AddComponent<ZQConfigsParser::ZQParseJsonConfig>();
    harness_->Step(frames);
  }

  /// Lines the loader wrote at `type`.
  std::vector<std::string> LoaderLines(engine::LogType type) const {
    std::vector<std::string> lines;
    for (const auto& entry : engine::Log::Captured()) {
      if (entry.type == type && entry.message.rfind("ZQConfigParser: ", 0) == 0)
        lines.push_back(entry.message);
    }
    return lines;
  }

 private:
  std::unique_ptr<engine::testing::Harness> harness_;
};

}  // namespace configtest
