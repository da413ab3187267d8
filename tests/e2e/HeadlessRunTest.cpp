// A run nobody watches: without a frame budget it plays by itself and ends, it keeps its
// stored preferences out of the person's own data folder, a scene list that names a scene
// file that is not there is refused at start, and a scene that fails to load later ends the run.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/RunProcess.hpp"
#include "support/TestFolder.hpp"

namespace {

namespace fs = std::filesystem;
using test_support::ShellQuote;

class HeadlessRunTest : public ::testing::Test {
 protected:
  // The runner with HOME and XDG_DATA_HOME inside the test's folder and no display.
  test_support::ProcessResult Run(const std::string& args) const {
    fs::create_directories(home());
    return test_support::RunCaptured(
        "env -u DISPLAY -u WAYLAND_DISPLAY HOME=" + ShellQuote(home().string()) +
        " XDG_DATA_HOME=" + ShellQuote((home() / "data").string()) + " " +
        ShellQuote(ARTILLERY_BINARY) + " " + args);
  }
  fs::path home() const { return root_ / "home"; }
  fs::path content() const { return root_ / "content"; }

  test_support::TestFolder root_{"artillery-headless"};
};

TEST_F(HeadlessRunTest, WithoutAFrameBudgetItPlaysLevelOneAndLeavesTheHomeFolderAlone) {
  const auto result = Run("--headless --content " +
                          ShellQuote((fs::path(ARTILLERY_SOURCE_DIR) / "content").string()));
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_NE(result.output.find("Autoplay: level 1 won after"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("Stored preferences of this run go to "), std::string::npos)
      << result.output;
  EXPECT_FALSE(fs::exists(home() / "data" / "artillery"));
  EXPECT_FALSE(fs::exists(home() / ".local"));
}

TEST_F(HeadlessRunTest, FramesOrNoAutoplayKeepTheGameFromPlaying) {
  const std::string contentArg =
      " --content " + ShellQuote((fs::path(ARTILLERY_SOURCE_DIR) / "content").string());
  for (const char* args : {"--headless --frames 20", "--headless --no-autoplay --frames 20"}) {
    const auto result = Run(args + contentArg);
    EXPECT_EQ(result.status, 0) << args << "\n" << result.output;
    EXPECT_EQ(result.output.find("Autoplay: "), std::string::npos) << args << "\n" << result.output;
  }
  const auto both = Run("--autoplay --no-autoplay" + contentArg);
  EXPECT_EQ(both.status, 2) << both.output;
  EXPECT_NE(both.output.find("exclude each other"), std::string::npos) << both.output;
}

TEST_F(HeadlessRunTest, AGivenDataFolderIsTheOneUsed) {
  const fs::path data = root_ / "kept";
  const auto result =
      Run("--headless --frames 40 --data-dir " + ShellQuote(data.string()) + " --content " +
          ShellQuote((fs::path(ARTILLERY_SOURCE_DIR) / "content").string()));
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(result.output.find("Stored preferences of this run go to "), std::string::npos);
  EXPECT_TRUE(fs::exists(data)) << result.output;
}

TEST_F(HeadlessRunTest, ADisplayThatCannotBeOpenedIsReportedAndTheRunGoesHeadless) {
  int n = 170;
  while (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) ++n;
  const std::string contentArg =
      " --content " + ShellQuote((fs::path(ARTILLERY_SOURCE_DIR) / "content").string());
  // A display nobody serves, and SDL told to take its off-screen driver: neither shows a window.
  for (const std::string& env : {"DISPLAY=:" + std::to_string(n),
                                 "DISPLAY=:" + std::to_string(n) + " SDL_VIDEODRIVER=offscreen"}) {
    const auto result =
        test_support::RunCaptured("env HOME=" + ShellQuote(home().string()) + " " + env + " " +
                                  ShellQuote(ARTILLERY_BINARY) + " --frames 5" + contentArg);
    EXPECT_EQ(result.status, 0) << env << "\n" << result.output;
    EXPECT_NE(result.output.find("no window ("), std::string::npos) << env << "\n" << result.output;
    EXPECT_NE(result.output.find("running headless"), std::string::npos) << result.output;
  }
}

// The content package is generated into the build folder, not into content/StreamingAssets: the
// repository's content finds it however its folder is named, other content brings its own.
TEST_F(HeadlessRunTest, TheRepositorysContentRunsWithTheBuildsPackageHoweverItIsNamed) {
  const fs::path source(ARTILLERY_SOURCE_DIR);
  fs::copy(source / "content", content(), fs::copy_options::recursive);
  const struct {
    fs::path content;
    bool hasPackage;
  } cases[] = {
      {source / "content", true},
      {source / "content" / ".." / "content" / ".", true},
      {content(), false},
  };
  for (const auto& c : cases) {
    const auto result = Run("--headless --frames 30 --content " + ShellQuote(c.content.string()));
    EXPECT_EQ(result.status, 0) << c.content << "\n" << result.output;
    EXPECT_EQ(result.output.find("AssetBundle successfully cached") != std::string::npos,
              c.hasPackage)
        << c.content << "\n"
        << result.output;
    EXPECT_EQ(result.output.find("Cannot read") != std::string::npos, !c.hasPackage)
        << c.content << "\n"
        << result.output;
  }
}

TEST_F(HeadlessRunTest, AScenesListNamingAMissingFileIsRefusedAtStart) {
  fs::copy(fs::path(ARTILLERY_SOURCE_DIR) / "content", content(), fs::copy_options::recursive);
  std::ofstream(content() / "build.json") << R"({"scenes": ["MainMenu", "Level1", "Level9"]})";
  const auto result = Run("--headless --frames 5 --content " + ShellQuote(content().string()));
  EXPECT_EQ(result.status, 1) << result.output;
  EXPECT_NE(result.output.find("names the scene \"Level9\""), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("Level9.json does not exist"), std::string::npos) << result.output;
}

// Level 1 is only read when the autoplayer leaves the menu for it, long after start-up.
TEST_F(HeadlessRunTest, ASceneThatFailsToLoadLaterEndsTheRunWithItsFileAndFault) {
  fs::copy(fs::path(ARTILLERY_SOURCE_DIR) / "content", content(), fs::copy_options::recursive);
  std::ofstream(content() / "scenes" / "Level1.json", std::ios::trunc)
      << R"({"objects": [{"name": "Ground", "position": [0, 1e300, 0]}]})";
  const auto result =
      Run("--headless --autoplay --frames 3000 --content " + ShellQuote(content().string()));
  EXPECT_EQ(result.status, 1) << result.output;
  const std::string line =
      "artillery: Scene load failed: " + (content() / "scenes" / "Level1.json").string() +
      ": object \"Ground\": \"position\"[1]: number 1e+300 is out of range";
  EXPECT_NE(result.output.find(line), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("(quit requested)"), std::string::npos) << result.output;
}

}  // namespace
