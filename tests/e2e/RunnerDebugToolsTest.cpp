// The tester's tools in the built runner on the game's own content: the log console opened with
// its key and the host's debug menu clicked through with the pointer, read back through the GUI
// dump of the frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/RunProcess.hpp"
#include "support/TestFolder.hpp"

namespace {

namespace fs = std::filesystem;

// Drives the built runner with scripted keys and clicks, has it write the GUI draw list of one
// frame to a JSON file, and checks the entries of that file. Dump goes through Run, which keeps
// the exit status and the output apart: the status is returned, the output stays in output_ for
// failure messages until the next run replaces it. Entries then picks the windows, boxes or labels
// out of the dump.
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
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
    EXPECT_EQ(Run("--dump-gui " + test_support::ShellQuote(file.string()) + " --at-frame " +
                  std::to_string(frame) + " " + args),
              0)
        << output_;
    std::ifstream in(file);
    // With no file the result is an empty object, in which Entries finds nothing, so the caller's
    // own checks fail instead of the parser.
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

  // The key goes down in frame 30 and the dump is taken at 40, so the console has had frames to
  // appear.
  const auto dump = Dump(40, "--key 96@30");
  const auto windows = Entries(dump, "window");
  ASSERT_EQ(windows.size(), 1u) << dump.dump(1);
  EXPECT_EQ(windows[0].value("text", ""), "ZQLoggerConsole");
  // On a 1280 x 720 screen with a margin of 20 the space is 1240 x 680; a fifteenth of the width,
  // about 82.67, is taken off the height, which leaves about 597.33.
  EXPECT_EQ(windows[0].at("rect").get<std::vector<float>>(),
            (std::vector<float>{20, 20, 1240, 680 - 1240.0f / 15}));
  bool startLine = false;
  for (const auto& label : Entries(dump, "label")) {
    // rfind with position 0 tests for a prefix. The window number keeps out labels drawn outside
    // the console.
    if (label.value("window", 0) == 123456 &&
        label.value("text", "").rfind("CustomResourceManager: Starts with plugins:", 0) == 0)
      startLine = true;
  }
  EXPECT_TRUE(startLine) << dump.dump(1);

  EXPECT_TRUE(Entries(Dump(50, "--key 96@30 --key 96@40"), "window").empty())
      << "the key again hides it";
}

TEST_F(RunnerDebugToolsTest, DebugMenuIsClickedThroughWhileTheHalfSizeConsoleShowsTheBridge) {
  const char* root = "Custom Code Debug Menu\nPlugin: Custom Code\nCurrent Position: Plugins";
  auto texts = [](const nlohmann::json& dump, const std::string& kind) {
    std::vector<std::string> found;
    for (const auto& e : Entries(dump, kind)) found.push_back(e.value("text", ""));
    return found;
  };
  const auto plain = texts(Dump(5, ""), "box");
  EXPECT_EQ(std::find(plain.begin(), plain.end(), root), plain.end()) << "off by default";
  const auto withMenu = texts(Dump(5, "--debug-menu"), "box");
  EXPECT_NE(std::find(withMenu.begin(), withMenu.end(), root), withMenu.end()) << output_;

  // 1280 x 720: the console opens, goes to half size (its "FS" toggle), then the pointer opens
  // "Tallyo", "Inner Events" and "Regular Events" and presses "Start Scene".
  const auto dump = Dump(40,
                         "--debug-menu --key 96@5 --click 69,568@10 --click 746,135@20 "
                         "--click 746,225@25 --click 959,135@30 --click 959,135@35");
  // The menu's cells are 213 x 90 and start at x = 640. 746,135 is the middle of the first button,
  // 746,225 of the fourth and 959,135 of the second, which is clicked in two folders in turn. The
  // console must be at half size first: it then ends at x = 20 + 600 = 620, left of the menu,
  // while at full size it would reach 1260 and lie over it.
  const auto boxes = texts(dump, "box");
  EXPECT_NE(std::find(boxes.begin(), boxes.end(),
                      "Custom Code Debug Menu\nPlugin: Tallyo\nCurrent Position: Regular Events"),
            boxes.end())
      << dump.dump(1);
  const auto labels = texts(dump, "label");
  EXPECT_NE(std::find(labels.begin(), labels.end(),
                      "Tallyo: Call Mock. StartScene with ID: 404 and name: TestScene"),
            labels.end())
      << dump.dump(1);
  const auto windows = Entries(dump, "window");
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0].at("rect").get<std::vector<float>>(),
            (std::vector<float>{20, 20, 600, 640}));
}

// Covers a missing value, a missing or empty frame, a code that is no number, frame 0, and the
// codes 0 and 5000, which are out of range.
TEST_F(RunnerDebugToolsTest, BadKeyOptionsAreRefusedWithExitCodeTwo) {
  for (const char* args :
       {"--key", "--key 96", "--key x@3", "--key 96@0", "--key 0@3", "--key 5000@3", "--key 96@"}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(Run(args), 2) << output_;
    EXPECT_NE(output_.find("artillery: --key needs CODE@FRAME"), std::string::npos) << output_;
  }
}

}  // namespace
