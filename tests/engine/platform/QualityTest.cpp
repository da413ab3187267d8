/*
 * Checks that the process-wide Quality and Screen settings stay in range by clamping bad requests
 * instead of refusing them. The fixture resets Quality and the log around its tests, while the
 * Screen test resets its own state.
 */
#include <gtest/gtest.h>

#include "engine/platform/Log.hpp"
#include "engine/platform/Quality.hpp"
#include "engine/platform/Screen.hpp"

namespace engine {
namespace {

class QualityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Quality::Reset();
    Log::Reset();
    Log::SetEchoToStderr(false);
  }
  void TearDown() override {
    Quality::Reset();
    Log::Reset();
    Log::SetEchoToStderr(false);
  }
};

TEST_F(QualityTest, LevelIsClampedToTheNamedLevels) {
  ASSERT_EQ(Quality::names().size(), 6u);
  EXPECT_EQ(Quality::names().front(), "Very Low");
  EXPECT_EQ(Quality::names().back(), "Ultra");
  // Six names make levels 0 to 5, so 6 and 99 become 5 and negative requests become 0.
  const struct {
    int requested;
    int expected;
  } cases[] = {{2, 2}, {0, 0}, {5, 5}, {6, 5}, {99, 5}, {-1, 0}, {-2147483647 - 1, 0}};
  for (const auto& c : cases) {
    Quality::SetQualityLevel(c.requested);
    EXPECT_EQ(Quality::GetQualityLevel(), c.expected) << c.requested;
  }
  Quality::SetQualityLevel(1, false);
  EXPECT_FALSE(Quality::lastChangeWasExpensive());
}

TEST_F(QualityTest, ShorterLevelListClampsTheCurrentLevel) {
  Quality::SetQualityLevel(5);
  Quality::SetNames({"Fast", "Good", "Best"});
  // Level 5 lies past the end of three names and drops to the last index, 2.
  EXPECT_EQ(Quality::GetQualityLevel(), 2);
  // An empty list is ignored with one log line, so there is still a name for the current level.
  Quality::SetNames({});
  EXPECT_EQ(Quality::names().size(), 3u);
  EXPECT_EQ(Log::Captured().size(), 1u);
}

TEST_F(QualityTest, TextureLimitIsNeverNegative) {
  Quality::SetMasterTextureLimit(2);
  EXPECT_EQ(Quality::masterTextureLimit(), 2);
  Quality::SetMasterTextureLimit(-1);
  EXPECT_EQ(Quality::masterTextureLimit(), 0);
}

TEST(ScreenTest, SizeNeverDropsBelowOnePixel) {
  Screen::Reset();
  EXPECT_EQ(Screen::width(), 1280);
  EXPECT_EQ(Screen::height(), 720);
  Screen::SetSize(0, -3);
  EXPECT_EQ(Screen::width(), 1);
  EXPECT_EQ(Screen::height(), 1);
  Screen::Reset();
}

}  // namespace
}  // namespace engine
