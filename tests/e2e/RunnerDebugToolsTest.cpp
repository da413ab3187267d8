// The tester's tools in the built runner on the game's own content: the log console opened with
// its key, read back through the GUI dump of the frame.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/RunProcess.hpp"
#include "support/TestFolder.hpp"

namespace {

namespace fs = std::filesystem;

class RunnerDebugToolsTest : public ::testing::Test {
 protected:
  int Run(const std::string& args) {
    auto result = test_support::RunGameHeadless(root_ / "data", args);
    output_ = std::move(result.output);
    return result.status;
  }

  /// The draw list of frame `frame` of a run with `args`.
  nlohmann::json Dump(int frame, const std::string& args) {
    const auto file = root_ / "gui.json";
    EXPECT_EQ(Run("--dump-gui " + test_support::ShellQuote(file.string()) + " --at-frame " +
                  std::to_string(frame) + " " + args),
              0)
        << output_;
    std::ifstream in(file);
    if (!in) return nlohmann::json::object();
    return nlohmann::json::parse(in, nullptr, false);
  }

  static std::vector<nlohmann::json> Entries(const nlohmann::json& dump, const std::string& kind) {
    std::vector<nlohmann::json> found;
    for (const auto& e : dump.value("entries", nlohmann::json::array())) {
      if (e.value("kind", "") == kind) found.push_back(e);
    }
    return found;
  }

  test_support::TestFolder root_{"artillery-debug-tools"};
  std::string output_;
};

TEST_F(RunnerDebugToolsTest, BackQuoteKeyOpensTheConsoleWithTheStartUpLines) {
  EXPECT_TRUE(Entries(Dump(40, ""), "window").empty()) << "the console starts hidden";

  const auto dump = Dump(40, "--key 96@30");
  const auto windows = Entries(dump, "window");
  ASSERT_EQ(windows.size(), 1u) << dump.dump(1);
  EXPECT_EQ(windows[0].value("text", ""), "ZQLoggerConsole");
  EXPECT_EQ(windows[0].at("rect").get<std::vector<float>>(),
            (std::vector<float>{20, 20, 1240, 680 - 1240.0f / 15}));
  bool startLine = false;
  for (const auto& label : Entries(dump, "label")) {
    if (label.value("window", 0) == 123456 &&
        label.value("text", "").rfind("CustomResourceManager: Starts with plugins:", 0) == 0)
      startLine = true;
  }
  EXPECT_TRUE(startLine) << dump.dump(1);

  EXPECT_TRUE(Entries(Dump(50, "--key 96@30 --key 96@40"), "window").empty())
      << "the key again hides it";
}

TEST_F(RunnerDebugToolsTest, BadKeyOptionsAreRefusedWithExitCodeTwo) {
  for (const char* args :
       {"--key", "--key 96", "--key x@3", "--key 96@0", "--key 0@3", "--key 5000@3", "--key 96@"}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(Run(args), 2) << output_;
    EXPECT_NE(output_.find("artillery: --key needs CODE@FRAME"), std::string::npos) << output_;
  }
}

}  // namespace
