// The memory-based quality setup: thresholds from the project file and the scene, the chosen
// level and texture limit, the report line and box, custom mode, and once per process.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostFixture.hpp"
#include "engine/core/ComponentRegistry.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Device.hpp"
#include "engine/platform/Quality.hpp"

namespace {

using CustomQualitySetup::CustomQualitySetting;
using hosttest::Json;
using QualitySetup = CustomQualitySetup::CustomQualitySetup;

Json ProjectWithThresholds() {
  auto project = hosttest::GoodProject();
  // Out of order on purpose: the setup sorts by "ram".
  project["project_info"]["quality_settings"] = Json::parse(R"([
      {"ram": 4096, "quality_level": 2, "master_texture_limit": 0},
      {"ram": 1024, "quality_level": 0, "master_texture_limit": 2},
      {"ram": 2048, "quality_level": 1, "master_texture_limit": 1}])");
  return project;
}

class QualityTest : public hosttest::HostTest {
 protected:
  // Starts a setup on its own object (no host) on a device with `memory` megabytes and runs
  // until the configuration is read.
  QualitySetup& StartSetup(int memory, std::function<void(QualitySetup&)> configure = {}) {
    engine::Device::SetSystemMemorySize(memory);
    harness().SetScenes({engine::SceneEntry{
        "Scene", {}, [configure] {
          auto* setup =
              engine::SceneObject::Create("CustomQualitySetup")->AddComponent<QualitySetup>();
          if (configure) configure(*setup);
        }}});
    harness().LoadScene(0);
    harness().Step(3);
    return *engine::SceneObject::Find("CustomQualitySetup")->GetComponent<QualitySetup>();
  }
};

TEST_F(QualityTest, MemoryPicksTheFirstEntryAboveIt) {
  struct Case {
    int memory;
    int level;
    int textureLimit;
    const char* report;
  };
  const Case cases[] = {
      {500, 0, 2, "RAM: 500 Level 0"},  // below every threshold
      {1023, 0, 2, "RAM: 1023 Level 0"},
      {1024, 1, 1, "RAM: 1024 Level 1"},  // at a threshold: the next entry
      {1500, 1, 1, "RAM: 1500 Level 1"},  // between
      {4095, 2, 0, "RAM: 4095 Level 2"},
      {4096, 2, 0, "RAM: 4096 Level 3"},    // at the last: index 3, clamped to the last entry
      {16384, 2, 0, "RAM: 16384 Level 3"},  // above every threshold
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.memory);
    TearDown();
    SetUp();
    WriteProject(ProjectWithThresholds());
    engine::Quality::SetMasterTextureLimit(5);
    const QualitySetup& setup = StartSetup(c.memory);
    EXPECT_EQ(engine::Quality::GetQualityLevel(), c.level);
    EXPECT_TRUE(engine::Quality::lastChangeWasExpensive());
    EXPECT_EQ(engine::Quality::masterTextureLimit(), c.textureLimit);
    EXPECT_EQ(setup.testInfo, c.report);
    ASSERT_EQ(setup.customQualitySettings.size(), 3u);
    EXPECT_EQ(setup.customQualitySettings[0].ram, 1024) << "sorted by ram";
  }
}

TEST_F(QualityTest, SceneEntriesJoinTheFileEntriesAndCustomModeKeepsTheTextureLimit) {
  WriteProject(ProjectWithThresholds());
  engine::Quality::SetMasterTextureLimit(3);
  const QualitySetup& setup = StartSetup(1500, [](QualitySetup& s) {
    s.CustomMode = true;
    s.customQualitySettings.push_back(CustomQualitySetting{1200, 4, 0});
  });
  ASSERT_EQ(setup.customQualitySettings.size(), 4u);
  EXPECT_EQ(setup.customQualitySettings[1].ram, 1200);
  EXPECT_EQ(setup.testInfo, "RAM: 1500 Level 2");
  EXPECT_EQ(engine::Quality::GetQualityLevel(), 1);
  EXPECT_EQ(engine::Quality::masterTextureLimit(), 3) << "custom mode leaves it alone";
}

TEST_F(QualityTest, WithoutQualitySettingsNothingChangesEvenWithSceneEntries) {
  engine::Quality::SetQualityLevel(4);
  engine::Quality::SetMasterTextureLimit(1);
  const QualitySetup& setup = StartSetup(500, [](QualitySetup& s) {
    s.customQualitySettings.push_back({8192, 0, 3});
  });
  EXPECT_EQ(engine::Quality::GetQualityLevel(), 4);
  EXPECT_EQ(engine::Quality::masterTextureLimit(), 1);
  EXPECT_EQ(setup.testInfo, "");
}

TEST_F(QualityTest, UnderTheHostItIsCreatedWithTheHostedCustomModeAndRunsOncePerProcess) {
  WriteProject(ProjectWithThresholds());
  engine::Device::SetSystemMemorySize(3000);
  engine::Quality::SetMasterTextureLimit(4);
  StartUp([](hosttest::CustomResourcesManager& host) { host.cqsCustomMode = true; });
  harness().Step(3);
  auto* object = engine::SceneObject::Find("CustomQualitySetup");
  ASSERT_TRUE(object);
  EXPECT_TRUE(object->GetComponent<QualitySetup>()->CustomMode);
  EXPECT_EQ(engine::Quality::GetQualityLevel(), 2);
  EXPECT_EQ(engine::Quality::masterTextureLimit(), 4);
  EXPECT_TRUE(QualitySetup::used);

  // A second setup, later and in another scene, destroys itself on its first frame.
  auto* second = engine::SceneObject::Create("Second");
  second->AddComponent<QualitySetup>();
  const engine::Ref<engine::SceneObject> secondRef(second);
  harness().Step(2);
  EXPECT_FALSE(secondRef);
  EXPECT_TRUE(engine::SceneObject::Find("CustomQualitySetup"));
}

TEST_F(QualityTest, DevelopmentBuildsShowTheReportBox) {
  WriteProject(ProjectWithThresholds());
  StartSetup(2048);
  EXPECT_TRUE(harness().FindText("RAM: 2048 Level 2").empty()) << "not in a release build";

  engine::Application::SetDebugBuild(true);
  harness().Step();
  const auto boxes = harness().FindText("RAM: 2048 Level 2");
  ASSERT_EQ(boxes.size(), 1u);
  // 1280 x 720: half the width, the smaller side / 15 high, font size the smaller side / 25.
  EXPECT_EQ(boxes[0].rect, engine::Rect(0, 0, 640, 48));
  EXPECT_EQ(boxes[0].fontSize, 28);
  EXPECT_EQ(boxes[0].alignment, engine::TextAnchor::UpperLeft);
}

TEST_F(QualityTest, SceneFilesGiveEntriesAndBadOnesAreSceneErrors) {
  // The setup's scene values by name; a malformed entry fails the scene file.
  engine::ComponentRegistry::Register<QualitySetup>("CustomQualitySetup");
  hosttest::WriteTextFile(harness().contentRoot() / "scenes/Good.json", R"({"objects": [{
      "name": "Q", "components": [{"type": "CustomQualitySetup", "fields": {
        "CustomMode": true,
        "customQualitySettings": [{"ram": 512, "qualityLevel": 1, "overrideMasterTextureLevel": 2}]
      }}]}]})");
  hosttest::WriteTextFile(harness().contentRoot() / "scenes/Bad.json", R"({"objects": [{
      "name": "Q", "components": [{"type": "CustomQualitySetup", "fields": {
        "customQualitySettings": [{"ram": "lots"}]}}]}]})");
  harness().SetScenes({{"Good", harness().contentRoot() / "scenes/Good.json", {}},
                       {"Bad", harness().contentRoot() / "scenes/Bad.json", {}}});
  harness().LoadScene(0);
  const auto* setup = engine::SceneObject::Find("Q")->GetComponent<QualitySetup>();
  ASSERT_EQ(setup->customQualitySettings.size(), 1u);
  EXPECT_EQ(setup->customQualitySettings[0].overrideMasterTextureLevel, 2);
  EXPECT_TRUE(setup->CustomMode);
  EXPECT_THROW(harness().LoadScene(1), std::exception);
}

}  // namespace
