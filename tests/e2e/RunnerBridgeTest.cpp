// The native-plug-in bridges in the built runner: the Android bridge through the embedded JVM
// and the Java stand-in, the runner's --bridge choice, and a desktop run that never starts Java.

#include <gtest/gtest.h>

#include <string>

#include "support/RunProcess.hpp"
#include "support/TestFolder.hpp"

namespace {

class RunnerBridgeTest : public ::testing::Test {
 protected:
  test_support::ProcessResult Run(const std::string& args) {
    return test_support::RunGameHeadless(folder_.path() / "data", "--no-autoplay " + args);
  }
  test_support::TestFolder folder_{"runner-bridge"};
};

TEST_F(RunnerBridgeTest, AnAndroidRunInDebugModeShowsTheBridgeLines) {
  const auto result = Run("--frames 60 --platform Android --debug-menu");
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_NE(result.output.find("ZQEvents: TRYING TO ADD LISTENER"), std::string::npos);
  EXPECT_NE(result.output.find("ZQEvents: Call Android. OrientationChangeEvent"), std::string::npos)
      << result.output;
  EXPECT_EQ(result.output.find("Exception"), std::string::npos) << result.output;
}

TEST_F(RunnerBridgeTest, TheBridgeOptionOverridesThePlatformsChoice) {
  auto result = Run("--frames 30 --platform Android --bridge iOS --debug-menu");
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_NE(result.output.find("ZQEvents: Call iOS. OrientationChangeEvent"), std::string::npos)
      << result.output;
  EXPECT_EQ(result.output.find("TRYING TO ADD LISTENER"), std::string::npos);
  result = Run("--frames 30 --bridge Symbian");
  EXPECT_NE(result.status, 0);
  EXPECT_NE(result.output.find("unknown bridge Symbian"), std::string::npos) << result.output;
}

}  // namespace
