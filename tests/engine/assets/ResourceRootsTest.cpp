#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/Resources.hpp"
#include "engine/platform/Log.hpp"

namespace engine {
namespace {
namespace fs = std::filesystem;

// Two roots, as a build has them: committed text first, generated content second.
class ResourceRootsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::Reset();
    Log::SetEchoToStderr(false);
    Resources::Reset();
    static std::atomic<int> counter{0};
    base = fs::temp_directory_path() /
           ("engine-roots-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(base);
    first = base / "content" / "Resources";
    second = base / "generated" / "Resources";
    Write(first / "Sounds" / "click.txt", "from first");
    Write(first / "Sounds" / "b.txt", "b first");
    Write(second / "Sounds" / "click.txt", "from second");
    Write(second / "Sounds" / "a.txt", "a second");
    Write(second / "Sounds" / "c.json", "c second");
    Write(second / "only.txt", "only in second");
    Resources::SetRoot(first);
    Resources::AddRoot(second);
  }
  void TearDown() override {
    Resources::Reset();
    std::error_code ec;
    fs::remove_all(base, ec);
  }
  static void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  fs::path base, first, second;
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
  EXPECT_EQ(seen, (std::vector<std::string>{"Sounds/a=a second", "Sounds/b=b first",
                                            "Sounds/c=c second", "Sounds/click=from first"}));
}

TEST_F(ResourceRootsTest, RootListIsOrderedWithoutDuplicatesAndSetRootReplacesIt) {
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
  EXPECT_EQ(Resources::LoadAllText("Sounds").size(), 3u);
}

}  // namespace
}  // namespace engine
