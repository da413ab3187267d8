// The harness itself: clean folders, stepping by time, the captured log, a fresh device.

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Time.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Device.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Prefs.hpp"
#include "engine/testing/Harness.hpp"
#include "support/TestFolder.hpp"

namespace {

// Checks the test harness from the outside, through the engine's statics and the harness's own
// queries. The paths are copied out so they can be tested after the inner block destroys the
// harness; the stored pref gives that cleanup something to remove.
TEST(HarnessTest, TemporaryFoldersExistAndAreRemoved) {
  std::filesystem::path data, content;
  {
    engine::testing::Harness harness;
    data = harness.dataDir();
    content = harness.contentRoot();
    EXPECT_TRUE(std::filesystem::is_directory(data));
    EXPECT_TRUE(std::filesystem::is_directory(content));
    EXPECT_EQ(engine::Application::persistentDataPath(), data.string());
    engine::Prefs::SetInt("k", 1);
  }
  EXPECT_FALSE(std::filesystem::exists(data));
  EXPECT_FALSE(std::filesystem::exists(content));
}

// A test that ends its process with std::exit skips the destructors (a death test's child does);
// its harness's folders must go all the same, and a forked child must leave its parent's alone.
TEST(HarnessTest, AProcessEndedByExitLeavesNoFoldersAndItsParentsAlone) {
  test_support::TestFolder childTemp("harness-exit");
  engine::testing::Harness parent;
  GTEST_FLAG_SET(death_test_style, "fast");  // a fork, which inherits the parent's harness
  EXPECT_EXIT(
      {
        ::setenv("TMPDIR", childTemp.path().c_str(), 1);
        engine::testing::Harness child;
        std::exit(std::filesystem::is_directory(child.dataDir()) ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_TRUE(std::filesystem::is_empty(childTemp.path()));
  EXPECT_TRUE(std::filesystem::is_directory(parent.dataDir()));
  EXPECT_TRUE(std::filesystem::is_directory(parent.contentRoot()));
}

TEST(HarnessTest, StepsByFramesAndBySeconds) {
  engine::testing::Harness harness({.frameSeconds = 0.1});
  harness.Step(3);
  EXPECT_EQ(engine::Time::frameCount(), 3);
  // At 0.1 s a frame, one second is 10 frames; with the 3 before it the clock reads 0.3 + 1.0 =
  // 1.3.
  harness.StepSeconds(1.0);
  EXPECT_NEAR(engine::Time::realtimeSinceStartup(), 1.3, 1e-9);
  int n = 0;
  EXPECT_TRUE(harness.StepUntil([&] { return ++n == 5; }));
  EXPECT_FALSE(harness.StepUntil([] { return false; }, 3));
}

TEST(HarnessTest, CapturesTheLogAndResetsTheDevice) {
  // Both values are set before the harness exists, so the checks below show that its constructor
  // resets them.
  engine::Device::SetSystemMemorySize(1500);
  engine::Application::SetPlatform(engine::RuntimePlatform::Android);
  engine::testing::Harness harness;
  EXPECT_NE(engine::Device::systemMemorySize(), 1500);
  EXPECT_EQ(engine::Application::platform(), engine::RuntimePlatform::LinuxPlayer);
  engine::Log::Warning("first");
  engine::Log::Info("second");
  EXPECT_EQ(harness.LogText(), "first\nsecond");
  EXPECT_TRUE(harness.LogContains("seco"));
  harness.ClearLog();
  EXPECT_TRUE(harness.LogLines().empty());
}

}  // namespace
