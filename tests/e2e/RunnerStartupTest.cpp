// The runner on real content: a good build starts its plug-ins and exits 0 after its frames;
// a bad configuration file logs its message and makes the runner exit 1.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/RunProcess.hpp"
#include "support/TestFolder.hpp"

namespace {

namespace fs = std::filesystem;

// Starts the built runner on a private copy of the game's content and judges it by exit status and
// output. The fixture makes the copy, a test may damage one file in it, and this function then
// runs the binary for a number of frames. Good content has to list its plug-ins and exit 0; the
// parameterized cases each break one configuration file and expect its message, exit 1 and no
// plug-in start.
test_support::ProcessResult RunArtillery(const fs::path& content, const fs::path& dataDir,
                                         int frames) {
  using test_support::ShellQuote;
  return test_support::RunCaptured(
      ShellQuote(ARTILLERY_BINARY) + " --headless --frames " + std::to_string(frames) +
      " --content " + ShellQuote(content.string()) + " --data-dir " + ShellQuote(dataDir.string()));
}

class RunnerTest : public ::testing::Test {
 protected:
  // Each test gets its own copy, so that overwriting or removing a file leaves the source tree as
  // it is.
  void SetUp() override {
    fs::copy(fs::path(ARTILLERY_SOURCE_DIR) / "content", root_ / "content",
             fs::copy_options::recursive);
  }

  fs::path content() const { return root_ / "content"; }
  fs::path data() const { return root_ / "data"; }
  void Write(const fs::path& relative, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the runner starts. Binary mode keeps line ends as given.
    std::ofstream(content() / relative, std::ios::binary) << text;
  }

 private:
  test_support::TestFolder root_{"artillery-e2e"};
};

TEST_F(RunnerTest, GoodContentStartsThePlugInsAndExitsZero) {
  const auto result = RunArtillery(content(), data(), 30);
  EXPECT_EQ(result.status, 0) << result.output;
  // One string for the whole block, so the order of the plug-ins is checked as well as their
  // names.
  EXPECT_NE(result.output.find("CustomResourceManager: Starts with plugins:\n"
                               "    ZQ Configs Parser\n"
                               "    Custom Quality Setup\n"
                               "    Tallyo\n"
                               "    ZQ Events\n"
                               "    ZQ Logger"),
            std::string::npos)
      << result.output;
  EXPECT_EQ(result.output.find("ZQConfigParser: "), std::string::npos)
      << "a good start-up writes no loader lines";
}

struct BadContent {
  const char* name;
  const char* file;
  const char* text;  // null: the file is removed
  const char* message;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name; without it, it
// would print the raw bytes of the struct.
void PrintTo(const BadContent& content, std::ostream* out) { *out << content.name; }

// SetUp and the helpers come from RunnerTest, GetParam from the interface.
class BadConfigurationTest : public RunnerTest, public ::testing::WithParamInterface<BadContent> {};

TEST_P(BadConfigurationTest, LogsTheMessageAndExitsOne) {
  const auto file = fs::path("StreamingAssets") / GetParam().file;
  if (GetParam().text == nullptr) {
    fs::remove(content() / file);
  } else {
    Write(file, GetParam().text);
  }
  // A run that got past the bad file would use up its 600 frames and exit 0, so status 1 shows
  // that the file ended it.
  const auto result = RunArtillery(content(), data(), 600);
  EXPECT_EQ(result.status, 1) << result.output;
  // Only the start of the message needs to be given: the "ProjectMissing" case stops after
  // "Message: ", whatever text follows.
  EXPECT_NE(result.output.find(std::string("ZQConfigParser: ") + GetParam().message),
            std::string::npos)
      << result.output;
  EXPECT_EQ(result.output.find("Starts with plugins"), std::string::npos) << result.output;
}

// The last argument turns each name into part of the test's name, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Runner, BadConfigurationTest,
    ::testing::Values(
        BadContent{
            "BuildTypeInvalid", "zq_builds.txt",
            R"({"build_params": [{"bundle": "b", "innerID": "i", "platform": "p", "language": [],
                       "payment": "free", "unlock": false, "has_banner": false, "build_type": "debug"}]})",
            "zq_builds.txt: build_params: build_type field has invalid value!"},
        BadContent{"ProjectNotJson", "zq_project.txt", "not json",
                   "zq_project.txt field parsing failed!"},
        BadContent{"ProjectMissing", "zq_project.txt", nullptr, "File reading error! Message: "}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
