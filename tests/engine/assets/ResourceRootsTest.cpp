/*
 * Checks how assets are looked up when several root folders are registered together. The fixture
 * writes two small trees that share the name click, then registers them with SetRoot followed by
 * AddRoot, and that order decides which copy a lookup returns. The root list is process-wide
 * state, so it is reset both before and after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/Resources.hpp"
#include "engine/platform/Log.hpp"
#include "support/ConfigFiles.hpp"
#include "support/TestFolder.hpp"

namespace engine {
namespace {
namespace fs = std::filesystem;
using test_support::WriteTextFile;

// Two roots, as a build has them: committed text first, generated content second.
class ResourceRootsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::Reset();
    Log::SetEchoToStderr(false);
    Resources::Reset();
    first = base / "content" / "Resources";
    second = base / "generated" / "Resources";
    WriteTextFile(first / "Sounds" / "click.txt", "from first");
    WriteTextFile(first / "Sounds" / "b.txt", "b first");
    WriteTextFile(second / "Sounds" / "click.txt", "from second");
    WriteTextFile(second / "Sounds" / "a.txt", "a second");
    WriteTextFile(second / "Sounds" / "c.json", "c second");
    WriteTextFile(second / "only.txt", "only in second");
    Resources::SetRoot(first);
    Resources::AddRoot(second);
  }
  void TearDown() override { Resources::Reset(); }
  // Declared before base because members are initialised in declaration order and base reads
  // folder_.path().
  test_support::TestFolder folder_{"engine-roots"};
  const fs::path base = folder_.path();
  fs::path first, second;
};

TEST_F(ResourceRootsTest, FirstRootThatHasTheAssetWins) {
  EXPECT_EQ(Resources::LoadText("Sounds/click")->text, "from first");
  const auto only = Resources::LoadText("only");
  ASSERT_TRUE(only);
  EXPECT_EQ(only->text, "only in second");
  EXPECT_EQ(only->path, "only");  // relative to the root it came from
  EXPECT_EQ(Resources::LoadText("Sounds/missing"), nullptr);
}

TEST_F(ResourceRootsTest, LoadAllMergesRootsByNameInSortedOrder) {
  std::vector<std::string> seen;
  for (const auto& asset : Resources::LoadAllText("Sounds"))
    seen.push_back(asset->path + "=" + asset->text);
  // click exists under both roots but appears once, with the first root's text. The list is sorted
  // across roots, not grouped by them: a comes from second, b from first.
  EXPECT_EQ(seen, (std::vector<std::string>{"Sounds/a=a second", "Sounds/b=b first",
                                            "Sounds/c=c second", "Sounds/click=from first"}));
}

TEST_F(ResourceRootsTest, RootListIsOrderedWithoutDuplicatesAndSetRootReplacesIt) {
  // first is already listed and the empty path adds nothing, so the list keeps its two entries in
  // their order.
  Resources::AddRoot(first);
  Resources::AddRoot({});
  EXPECT_EQ(Resources::roots(), (std::vector<fs::path>{first, second}));
  EXPECT_EQ(Resources::root(), first);
  Resources::SetRoot(second);
  EXPECT_EQ(Resources::roots(), (std::vector<fs::path>{second}));
  EXPECT_EQ(Resources::LoadText("Sounds/click")->text, "from second");
  Resources::SetRoot({});
  EXPECT_TRUE(Resources::roots().empty());
  EXPECT_EQ(Resources::LoadText("only"), nullptr);
}

TEST_F(ResourceRootsTest, AMissingFirstRootDoesNotHideTheOthers) {
  Resources::SetRoot(base / "nowhere");
  Resources::AddRoot(second);
  EXPECT_EQ(Resources::LoadText("Sounds/click")->text, "from second");
  // The three are click, a and c from second; only.txt lies outside Sounds.
  EXPECT_EQ(Resources::LoadAllText("Sounds").size(), 3u);
}

}  // namespace
}  // namespace engine
