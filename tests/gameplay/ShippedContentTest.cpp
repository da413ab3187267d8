// The shipped scene list and the scenes agree: each level's HUD numbers itself by its own build
// index, so "completed" and the next-level button agree with the menu's "level i is index i + 1",
// and the menu offers exactly the level scenes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "GameplayTestScene.hpp"
#include "engine/core/Scenes.hpp"
#include "screens/UserInterface.hpp"

namespace {

TEST(ShippedContentTest, LevelsNumberThemselvesByBuildIndexAndTheMenuOffersThemAll) {
  gameplay_test::ResetAllStatics();
  auto options = gameplay_test::RealContent();
  options.loadBuildList = true;
  engine::testing::Harness harness(options);
  RegisterScreensComponents();
  RegisterControlsComponents();
  RegisterGameplayComponents();
  ASSERT_GE(engine::Scenes::sceneCountInBuildSettings(), 3);
  EXPECT_EQ(engine::Scenes::BuildIndexOf("MainMenu"), 0);
  for (int index = 1; index < engine::Scenes::sceneCountInBuildSettings(); ++index) {
    SCOPED_TRACE(engine::Scenes::buildList()[static_cast<std::size_t>(index)].name);
    harness.LoadScene(index);
    ASSERT_TRUE(UserInterface::Instance);
    EXPECT_EQ(UserInterface::Instance->LevelNumber, index);
    EXPECT_TRUE(UserInterface::Instance->CompletedLevelStore);
    EXPECT_TRUE(UserInterface::Instance->salutTemplate);
  }

  std::ifstream menuFile(std::filesystem::path(ARTILLERY_SOURCE_DIR) /
                         "content/scenes/MainMenu.json");
  const auto menu = nlohmann::json::parse(menuFile, nullptr, false);
  ASSERT_FALSE(menu.is_discarded());
  std::size_t menuLevels = 0;
  for (const auto& object : menu.value("objects", nlohmann::json::array())) {
    for (const auto& component : object.value("components", nlohmann::json::array())) {
      if (component.value("type", "") == "MainMenu")
        menuLevels = component.at("fields").at("Levels").size();
    }
  }
  // The grid also has a button for each level of the content package, which follow the build's.
  std::size_t packageLevels = 0;
  for (const auto& file : std::filesystem::recursive_directory_iterator(
           std::filesystem::path(ARTILLERY_SOURCE_DIR) / "content/Packages/package/scenes")) {
    if (file.path().extension() == ".json") ++packageLevels;
  }
  EXPECT_EQ(menuLevels + 1,
            static_cast<std::size_t>(engine::Scenes::sceneCountInBuildSettings()) + packageLevels);
  gameplay_test::ResetAllStatics();
}

}  // namespace
