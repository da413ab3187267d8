/*
 * Checks the joining of file names to a configurable base path and the test for whether that base
 * is a URL. The base is static state: SetPath stores it, and path, Combine and isUrl answer from
 * it, so each test ends with a reset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/StreamingAssets.hpp"

namespace engine {
namespace {

class StreamingAssetsTest : public ::testing::Test {
 protected:
  void TearDown() override { StreamingAssets::Reset(); }
};

TEST_F(StreamingAssetsTest, EmptyUntilSet) {
  StreamingAssets::Reset();
  EXPECT_EQ(StreamingAssets::path(), "");
  EXPECT_FALSE(StreamingAssets::isUrl());
  // Without a base the file name is returned as it is, with no slash put in front.
  EXPECT_EQ(StreamingAssets::Combine("zq_builds.txt"), "zq_builds.txt");
}

TEST_F(StreamingAssetsTest, CombineAndIsUrl) {
  struct Case {
    std::string path;
    std::string fileName;
    std::string combined;
    bool isUrl;
  };
  const std::vector<Case> cases = {
      {"/game/StreamingAssets", "zq_builds.txt", "/game/StreamingAssets/zq_builds.txt", false},
      {"/game/StreamingAssets/", "zq_builds.txt", "/game/StreamingAssets/zq_builds.txt", false},
      {"/game/StreamingAssets", "/zq_builds.txt", "/game/StreamingAssets/zq_builds.txt", false},
      {"/game/StreamingAssets/", "//zq_builds.txt", "/game/StreamingAssets/zq_builds.txt", false},
      {"relative/dir", "sub/app_config.json", "relative/dir/sub/app_config.json", false},
      {"/", "a.txt", "/a.txt", false},
      {"https://cdn.example.test/game", "zq_project.txt",
       "https://cdn.example.test/game/zq_project.txt", true},
      {"https://cdn.example.test/game/", "/zq_project.txt",
       "https://cdn.example.test/game/zq_project.txt", true},
      {"file:///", "a.txt", "file:///a.txt", true},
      {"jar:file:///data/app.apk!/assets", "a.txt", "jar:file:///data/app.apk!/assets/a.txt", true},
      {"/game/StreamingAssets", "", "/game/StreamingAssets", false},
      {"C:/not:a-url", "a.txt", "C:/not:a-url/a.txt", false},
  };
  for (const auto& c : cases) {
    StreamingAssets::SetPath(c.path);
    EXPECT_EQ(StreamingAssets::path(), c.path);
    EXPECT_EQ(StreamingAssets::Combine(c.fileName), c.combined) << c.path << " + " << c.fileName;
    EXPECT_EQ(StreamingAssets::isUrl(), c.isUrl) << c.path;
  }
}

}  // namespace
}  // namespace engine
