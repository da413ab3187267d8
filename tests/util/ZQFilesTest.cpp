// The file helper on a real temporary folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/SceneObject.hpp"
#include "engine/net/TestServer.hpp"
#include "engine/testing/Harness.hpp"
#include "support/ReadAll.hpp"
#include "util/ZQFiles.hpp"

using ZQUtils::ZQFiles;

namespace {

using test_support::ReadAll;

// Tests run against a real folder and read the captured log, since ZQFiles reports what it did
// there.
class ZQFilesTest : public ::testing::Test {
 protected:
  // ZQFiles keeps its instance in a static, so it is reset on both sides of a test; otherwise one
  // test's component would be seen by the next.
  void SetUp() override { ZQFiles::ResetStatics(); }
  void TearDown() override { ZQFiles::ResetStatics(); }

  // Gives whole entries with their type, which tells a warning from a plain log line of similar
  // text.
  std::vector<engine::LogEntry> Lines() const { return engine::Log::Captured(); }

  engine::testing::Harness harness;
  nettest::TempFolder folder;
};

TEST_F(ZQFilesTest, CreateMakesMissingFoldersAndWritesExactUtf8Bytes) {
  const std::string dir = (folder.path() / "a" / "b").string();
  const std::string content = "Привет, ✓ 𝄞\nline two";
  ZQFiles::Create(dir, "note.txt", content);
  const std::string full = dir + "/note.txt";
  EXPECT_EQ(ReadAll(full), content);  // no byte-order mark in front
  EXPECT_TRUE(harness.LogContains("ZQFiles: Created file: " + full));
}

// The first content is the longer one, so a file that was overwritten without being truncated
// would show its tail.
TEST_F(ZQFilesTest, CreateReplacesAnExistingFile) {
  const std::string dir = folder.path().string();
  ZQFiles::Create(dir, "f.txt", "a much longer first content");
  ZQFiles::Create(dir, "f.txt", "short");
  EXPECT_EQ(ReadAll(dir + "/f.txt"), "short");
}

TEST_F(ZQFilesTest, CreateFailuresReachTheCallerAndLogNothing) {
  const std::string blocker = (folder.path() / "plain-file").string();
  std::ofstream(blocker) << "x";
  // Limits the last check to what the two failing calls log.
  harness.ClearLog();
  EXPECT_ANY_THROW(
      ZQFiles::Create(blocker + "/sub", "f.txt", "y"));  // a file where a folder should be
  EXPECT_ANY_THROW(
      ZQFiles::Create(folder.path().string(), "", "y"));  // the path is the folder itself
  EXPECT_FALSE(harness.LogContains("ZQFiles: "));
}

TEST_F(ZQFilesTest, DeleteRemovesAFileOrWarnsWhenItIsMissing) {
  const std::string path = (folder.path() / "gone.txt").string();
  std::ofstream(path) << "bye";
  ZQFiles::Delete(path);
  EXPECT_FALSE(std::filesystem::exists(path));
  // The same path again, now missing, so this call has to take the warning branch.
  ZQFiles::Delete(path);

  // Both calls wrote to one log, so the flags gather over all its lines; each needs the exact
  // message together with the right type.
  bool deleted = false, warned = false;
  for (const auto& line : Lines()) {
    deleted |= line.type == engine::LogType::Log &&
               line.message == "ZQFiles: " + path + " deleted successfully!";
    warned |=
        line.type == engine::LogType::Warning && line.message == "ZQFiles: " + path + " not found!";
  }
  EXPECT_TRUE(deleted);
  EXPECT_TRUE(warned);
}

TEST_F(ZQFilesTest, DeleteOfWhatIsNoFileOnlyWarns) {
  const std::string plainFile = (folder.path() / "plain").string();
  std::ofstream(plainFile) << "x";
  // The long entry has 300 characters in one name, above the 255 that common file systems allow,
  // so even asking whether it exists gives an error and not a plain no.
  const std::string paths[] = {
      folder.path().string(),                            // a folder
      plainFile + "/below",                              // below a file
      (folder.path() / std::string(300, 'n')).string(),  // a name the system cannot look up
      "",
  };
  for (const auto& path : paths) {
    SCOPED_TRACE(path.size() > 80 ? path.substr(0, 80) + "..." : path);
    // Without this, a warning from an earlier path would still be in the log during this pass.
    harness.ClearLog();
    EXPECT_NO_THROW(ZQFiles::Delete(path));
    EXPECT_TRUE(harness.LogContains("ZQFiles: " + path + " not found!"));
  }
  // The folder was the first path tried and must still be there.
  EXPECT_TRUE(std::filesystem::is_directory(folder.path()));
}

TEST_F(ZQFilesTest, TheFirstComponentStaysAndSurvivesSceneLoadsASecondRemovesItself) {
  auto* first = engine::SceneObject::Create("first")->AddComponent<ZQFiles>();
  EXPECT_EQ(ZQFiles::Instance.get(), first);
  EXPECT_TRUE(first->sceneObject().survivesSceneLoads());
  // A Ref tests false once its object is destroyed, so it can be checked after the removal, where
  // a raw pointer would dangle.
  engine::Ref<engine::SceneObject> second = engine::SceneObject::Create("second");
  second->AddComponent<ZQFiles>();
  // The second object is checked only after a frame has run, which gives its removal time to take
  // effect.
  harness.Step();
  EXPECT_FALSE(second);
  EXPECT_EQ(ZQFiles::Instance.get(), first);
}

}  // namespace
