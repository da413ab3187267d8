// The content package the build makes: it loads from the build's streaming assets with the
// version and checksum of its info.json, its level joins the scene list right after the built-in
// levels with the index it claims, the menu has a button for it, and the bot wins it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "GameplayTestScene.hpp"
#include "engine/bundles/AssetBundleRequest.hpp"
#include "engine/core/ComponentRegistry.hpp"
#include "gameplay/AutoPlayer.hpp"
#include "screens/InterfaceMode.hpp"
#include "screens/UserInterface.hpp"

namespace {

namespace fs = std::filesystem;

TEST(ShippedPackageTest, ItsLevelFollowsTheBuiltInOnesAndIsWonByTheBot) {
  gameplay_test::ResetAllStatics();
  auto options = gameplay_test::RealContent();
  options.loadBuildList = true;
  engine::testing::Harness harness(options);
  RegisterScreensComponents();
  RegisterControlsComponents();
  RegisterGameplayComponents();
  const int builtIn = engine::Scenes::sceneCountInBuildSettings();

  const fs::path folder = fs::path(ARTILLERY_GENERATED_DIR) / "StreamingAssets/AssetBundles";
  std::ifstream infoFile(folder / "info.json");
  const auto info = nlohmann::json::parse(infoFile);
  EXPECT_EQ(info["size"].get<std::uintmax_t>(), fs::file_size(folder / "package"));
  auto request = engine::AssetBundleRequest::LoadFromCacheOrDownload(
      (folder / "package").string(), info["version"].get<int>(),
      info["checksum"].get<std::uint32_t>());
  ASSERT_TRUE(harness.StepUntil([&] { return request->isDone(); }, 100));
  ASSERT_EQ(request->error(), "");
  const auto names = request->assetBundle()->sceneNames();
  ASSERT_FALSE(names.empty());

  // Each package level's index is the one its HUD stores progress under, and the menu's grid
  // (level i is index i + 1) has a button for every level.
  for (std::size_t i = 0; i < names.size(); ++i) {
    const int index = engine::Scenes::BuildIndexOf(names[i]);
    EXPECT_EQ(index, builtIn + static_cast<int>(i)) << names[i];
    harness.LoadScene(index);
    ASSERT_TRUE(UserInterface::Instance) << names[i];
    EXPECT_EQ(UserInterface::Instance->LevelNumber, index) << names[i];
  }
  std::ifstream menuFile(fs::path(ARTILLERY_SOURCE_DIR) / "content/scenes/MainMenu.json");
  const auto menu = nlohmann::json::parse(menuFile);
  std::size_t buttons = 0;
  for (const auto& object : menu["objects"]) {
    for (const auto& component : object.value("components", nlohmann::json::array())) {
      if (component["type"] == "MainMenu") buttons = component["fields"]["Levels"].size();
    }
  }
  EXPECT_EQ(static_cast<int>(buttons), engine::Scenes::sceneCountInBuildSettings() - 1);

  const int level = engine::Scenes::BuildIndexOf(names.front());
  harness.LoadScene(level);
  AutoPlayer::Options play;
  play.levelIndex = level;
  play.maxFrames = 20000;
  AutoPlayer player(play);
  player.Install(harness.engine());
  ASSERT_TRUE(
      harness.StepUntil([&] { return player.outcome() != AutoPlayer::Outcome::Playing; }, 21000));
  EXPECT_EQ(player.outcome(), AutoPlayer::Outcome::Won) << player.summary();
  EXPECT_EQ(UserInterface::Instance->Mode, InterfaceMode::Win);
  gameplay_test::ResetAllStatics();
}

}  // namespace
