// The runner on real content: a good build starts its plug-ins and exits 0 after its frames;
// a bad configuration file logs its message and makes the runner exit 1.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct RunResult {
  int status = -1;
  std::string output;
};

RunResult RunArtillery(const fs::path& content, const fs::path& dataDir, int frames) {
  const std::string command = std::string("'") + ARTILLERY_BINARY + "' --headless --frames " + std::to_string(frames) +
                              " --content '" + content.string() + "' --data-dir '" + dataDir.string() + "' 2>&1";
  RunResult result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) result.output += buffer.data();
  const int raw = ::pclose(pipe);
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return result;
}

class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("artillery-e2e-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
    fs::copy(fs::path(ARTILLERY_SOURCE_DIR) / "content", root_ / "content", fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path content() const { return root_ / "content"; }
  fs::path data() const { return root_ / "data"; }
  void Write(const fs::path& relative, const std::string& text) { std::ofstream(content() / relative, std::ios::binary) << text; }

 private:
  fs::path root_;
};

TEST_F(RunnerTest, GoodContentStartsThePlugInsAndExitsZero) {
  const auto result = RunArtillery(content(), data(), 30);
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_NE(result.output.find("CustomResourceManager: Starts with plugins:\n"
                               "    ZQ Configs Parser\n"
                               "    Custom Quality Setup\n"
                               "    Tallyo\n"
                               "    ZQ Events\n"
                               "    ZQ Logger"),
            std::string::npos)
      << result.output;
  EXPECT_EQ(result.output.find("ZQConfigParser: "), std::string::npos) << "a good start-up writes no loader lines";
}

struct BadContent {
  const char* name;
  const char* file;
  const char* text;  // null: the file is removed
  const char* message;
};
void PrintTo(const BadContent& content, std::ostream* out) { *out << content.name; }

class BadConfigurationTest : public RunnerTest, public ::testing::WithParamInterface<BadContent> {};

TEST_P(BadConfigurationTest, LogsTheMessageAndExitsOne) {
  const auto file = fs::path("StreamingAssets") / GetParam().file;
  if (GetParam().text == nullptr) {
    fs::remove(content() / file);
  } else {
    Write(file, GetParam().text);
  }
  const auto result = RunArtillery(content(), data(), 600);
  EXPECT_EQ(result.status, 1) << result.output;
  EXPECT_NE(result.output.find(std::string("ZQConfigParser: ") + GetParam().message), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("Starts with plugins"), std::string::npos) << result.output;
}

INSTANTIATE_TEST_SUITE_P(
    Runner, BadConfigurationTest,
    ::testing::Values(
        BadContent{"BuildTypeInvalid", "zq_builds.txt",
                   R"({"build_params": [{"bundle": "b", "innerID": "i", "platform": "p", "language": [],
                       "payment": "free", "unlock": false, "has_banner": false, "build_type": "debug"}]})",
                   "zq_builds.txt: build_params: build_type field has invalid value!"},
        BadContent{"ProjectNotJson", "zq_project.txt", "not json", "zq_project.txt field parsing failed!"},
        BadContent{"ProjectMissing", "zq_project.txt", nullptr, "File reading error! Message: "}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
