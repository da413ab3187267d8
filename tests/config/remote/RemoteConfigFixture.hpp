#pragma once
// Shared set-up of the remote-configuration tests: one installation (content and stored
// preferences in a folder that outlives each "run"), runs of the game as fresh engines over it
// with the statics of a new process, and the configuration server on 127.0.0.1.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ConfigServer.hpp"
#include "analytics/EventManager.hpp"
#include "analytics/NativeBridge.hpp"
#include "config/ZQParseJsonConfig.hpp"
#include "config/remote/GCCStaticData.hpp"
#include "config/remote/GCCconfigsHandler.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/net/TestServer.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Prefs.hpp"
#include "engine/testing/Harness.hpp"
#include "support/ConfigFiles.hpp"
#include "support/TestFolder.hpp"

namespace remotetest {

using Json = nlohmann::ordered_json;
using Tallyo::EventManager;

constexpr const char* kShippedDefault = R"({
  "gameplay": {"version": "default-1", "config": {"maxPower": 30, "wind": false}},
  "ads": {"version": "default-1", "config": {"delay": 60}}
})";

constexpr const char* kServed = R"({
  "gameplay": {"version": "server-2", "config": {"maxPower": 35, "wind": true, "ratio": 0.25,
               "name": "duel", "kinds": ["tower", "tank"], "limits": {"min": 1, "max": 9},
               "count": "12", "flag": "TRUE"}},
  "ads": {"version": "server-7", "config": {"delay": 90}}
})";

inline void ResetProcessStatics() {
  ZQConfigsParser::ZQParseJsonConfig::ResetStatics();
  EventManager::ResetStatics();
  GCCStaticData::ResetStatics();
  GCCconfigsHandler::ResetStatics();
}

class RemoteConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProcessStatics();
    server.Start();
    test_support::WriteGoodConfigFiles(Assets());
    test_support::WriteTextFile(Assets() / "default_storage_config.json", kShippedDefault);
    PointAt(server.BaseUrl());
  }
  void TearDown() override {
    harness_.reset();
    ResetProcessStatics();
  }

  std::filesystem::path Assets() const { return folder_ / "content/StreamingAssets"; }

  /// Writes app_config.json with the providers gameplay and ads and this server address.
  void PointAt(const std::string& baseUrl) {
    Json config = Json::parse(R"({"acs": {"options": [
        {"provider": "gameplay", "game": "artillery"}, {"provider": "ads", "game": "artillery"}],
        "reserve_acs_domain": "http://127.0.0.1:1"}})");
    config["acs"]["main_acs_domain"] = baseUrl;
    test_support::WriteTextFile(Assets() / "app_config.json", config.dump());
  }
  /// A base address where nobody listens.
  static std::string Nowhere() {
    return "http://127.0.0.1:" + std::to_string(nettest::UnusedPort());
  }

  /// A new run of the game on the same installation: a fresh engine and the statics of a new
  /// process, the given application version, the analytics plug-in started (which reads the
  /// build's configuration) and the test bridge's lines on.
  void NewRun(const std::string& version = "1.0.0") {
    harness_.reset();
    ResetProcessStatics();
    engine::testing::HarnessOptions options;
    options.contentRoot = folder_ / "content";
    options.dataDir = folder_ / "data";
    harness_ = std::make_unique<engine::testing::Harness>(options);
    engine::Application::SetVersion(version);
    Tallyo::NativeBridge::SetDebugMode(true);
    engine::SceneObject::Create("Tallyo")->AddComponent<EventManager>();
    ASSERT_TRUE(harness_->StepUntil([] { return static_cast<bool>(EventManager::Instance); }, 30));
  }

  /// The plug-in's log lines that carry the "init balancer" event.
  static std::vector<std::string> InitBalancerLines() {
    std::vector<std::string> lines;
    for (const auto& entry : engine::Log::Captured()) {
      if (entry.message.rfind("Tallyo: LogEvent, with name: init balancer", 0) == 0)
        lines.push_back(entry.message);
    }
    return lines;
  }

  static bool HasLine(engine::LogType type, const std::string& message) {
    for (const auto& entry : engine::Log::Captured()) {
      if (entry.type == type && entry.message == message) return true;
    }
    return false;
  }

  static Json Stored() {
    return Json::parse(engine::Prefs::GetString(GCCconfigsHandler::STORED_CONFIG_KEY));
  }

  engine::testing::Harness& harness() { return *harness_; }

  ConfigServer server{kServed};

 private:
  test_support::TestFolder folder_{"remote-config"};
  std::unique_ptr<engine::testing::Harness> harness_;
};

}  // namespace remotetest
