/*
 * Follows a log line from a prefixed ZQLogger through the captured engine log into the console's
 * static buffers. Tests either write through a logger and read the result back with Messages(), or
 * call HandleLog directly to fill `logs` and `collapsedLogs`. Two static flags decide whether a
 * logger also feeds the console itself. Engine log and console state outlive a single test, so the
 * fixture resets both before and after each one, while the test outside the fixture resets the
 * console on its own.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/SceneObject.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Log.hpp"
#include "engine/testing/Harness.hpp"
#include "logging/ZQLogger.hpp"
#include "logging/ZQLoggerConsole.hpp"

namespace {

using engine::LogType;
using ZQLogging::ZQLogger;
using Console = ZQLogging::ZQLoggerConsole;

class ZQLoggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The echo is switched off after the reset, so the setting holds whatever Reset does to it.
    engine::Log::Reset();
    engine::Log::SetEchoToStderr(false);
    engine::Application::Reset();
    Console::ResetStatics();
  }
  void TearDown() override {
    Console::ResetStatics();
    engine::Log::Reset();
  }

  // Keeps only the text, in captured order. Tests that care about the level read Captured()
  // themselves.
  static std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (const auto& entry : engine::Log::Captured()) out.push_back(entry.message);
    return out;
  }

  /// The host is running and has not finished start-up: lines also go to the console directly.
  static void DuringStartUp() {
    Console::customCodeEnable = true;
    Console::customCodeIsInit = false;
  }
};

// A blank is appended only when the prefix does not already end in one, so "Tallyo:  " keeps its
// two blanks. An empty prefix is not the same as no prefix: it still yields " hello", while
// nullopt yields "hello".
TEST_F(ZQLoggerTest, PrefixGetsOneFinalBlank) {
  struct Case {
    std::optional<std::string> prefix;
    std::string line;
  };
  const std::vector<Case> cases = {
      {std::nullopt, "hello"},
      {"", " hello"},
      {"ZQNetwork: ", "ZQNetwork: hello"},
      {"ZQNetwork:", "ZQNetwork: hello"},
      {"Tallyo:  ", "Tallyo:  hello"},
  };
  for (const auto& c : cases) {
    // Clearing per case lets the comparison cover the whole captured list, so an extra line would
    // fail too.
    engine::Log::ClearCaptured();
    ZQLogger(c.prefix).Log("hello");
    EXPECT_EQ(Messages(), std::vector<std::string>{c.line}) << (c.prefix ? *c.prefix : "<none>");
  }
  engine::Log::ClearCaptured();
  ZQLogger().Log("bare");
  // GetInstance follows the same blank rule: "X" and "y" give "X y".
  ZQLogger::GetInstance("X").Log("y");
  EXPECT_EQ(Messages(), (std::vector<std::string>{"bare", "X y"}));
}

// Six calls leave four entries, because an absent message and a null exception_ptr log nothing.
// The exception entry carries no prefix, unlike the other three.
TEST_F(ZQLoggerTest, LevelsAndNoneMessage) {
  const ZQLogger logger("ZQFiles: ");
  logger.Log("a");
  logger.LogWarning("b");
  logger.LogError("c");
  logger.Log(std::nullopt);
  logger.LogException(std::runtime_error("boom"));
  logger.LogException(std::exception_ptr());
  const auto captured = engine::Log::Captured();
  ASSERT_EQ(captured.size(), 4u);
  EXPECT_EQ(captured[0].type, LogType::Log);
  EXPECT_EQ(captured[1].type, LogType::Warning);
  EXPECT_EQ(captured[2].type, LogType::Error);
  EXPECT_EQ(captured[2].message, "ZQFiles: c");
  EXPECT_EQ(captured[3].type, LogType::Exception);
  EXPECT_NE(captured[3].message.find("boom"), std::string::npos);
  EXPECT_EQ(captured[3].message.find("ZQFiles"), std::string::npos);
}

TEST_F(ZQLoggerTest, ThrowingHookNeverReachesTheCaller) {
  // Exception lines are exempt, so reporting the hook's failure as an exception would not set the
  // hook off again.
  engine::Log::AddHandler([](const std::string& message, const std::string&, LogType type) {
    if (type != LogType::Exception) throw std::runtime_error("hook failed");
  });
  const ZQLogger logger("P: ");
  EXPECT_NO_THROW(logger.Log("x"));
  EXPECT_NO_THROW(logger.LogError("y"));
}

// Walks through four phases: no flag set, start-up, start-up finished, and start-up finished with
// an engine hook. Lines reach the engine log throughout; what changes is whether the console gets
// them as well.
TEST_F(ZQLoggerTest, StartUpLinesReachConsoleOnlyUntilInit) {
  const ZQLogger logger("CustomResourceManager: ");
  logger.Log("before host");
  // `logs` is an optional that stays unset until a first line reaches the console, which is why
  // later checks assert has_value() before dereferencing it.
  EXPECT_FALSE(Console::logs.has_value());

  DuringStartUp();
  logger.LogWarning("loading");
  logger.LogException(std::runtime_error("bad"));
  ASSERT_TRUE(Console::logs.has_value());
  ASSERT_EQ(Console::logs->size(), 2u);
  EXPECT_EQ((*Console::logs)[0].message, "CustomResourceManager: loading");
  EXPECT_EQ((*Console::logs)[0].type, LogType::Warning);
  // The direct path passes no stack trace, only an empty string.
  EXPECT_EQ((*Console::logs)[0].stackTrace, "");
  EXPECT_EQ((*Console::logs)[1].type, LogType::Exception);
  EXPECT_NE((*Console::logs)[1].message.find("bad"), std::string::npos);

  Console::customCodeIsInit = true;
  logger.Log("after init");
  EXPECT_EQ(Console::logs->size(), 2u);
  EXPECT_EQ(Messages().back(), "CustomResourceManager: after init");

  // After start-up the console hears lines only through the engine hook it registers.
  const int token = engine::Log::AddHandler([](const std::string& m, const std::string& s,
                                               LogType t) { ZQLogger::Logger.HandleLog(m, s, t); });
  // The direct path is still closed here, so the line is stored once, by the handler. With both
  // paths open it would be stored twice and the size would be 4.
  logger.Log("through hook");
  engine::Log::RemoveHandler(token);
  ASSERT_EQ(Console::logs->size(), 3u);
  EXPECT_EQ(Console::logs->back().message, "CustomResourceManager: through hook");
}

TEST_F(ZQLoggerTest, ThirtyFirstLineDropsOldest) {
  const ZQLogger& logger = ZQLogger::Logger;
  for (int i = 0; i < 30; ++i) logger.HandleLog("line " + std::to_string(i), "", LogType::Log);
  ASSERT_EQ(Console::logs->size(), 30u);
  ASSERT_EQ(Console::collapsedLogs->size(), 30u);
  logger.HandleLog("line 30", "", LogType::Log);
  ASSERT_EQ(Console::logs->size(), 30u);
  EXPECT_EQ(Console::logs->front().message, "line 1");
  EXPECT_EQ(Console::logs->back().message, "line 30");
  ASSERT_EQ(Console::collapsedLogs->size(), 30u);
  EXPECT_EQ(Console::collapsedLogs->front().message, "line 1");

  // Room is made in the collapsed buffer even when the line matches an existing entry.
  logger.HandleLog("line 30", "", LogType::Log);
  EXPECT_EQ(Console::collapsedLogs->size(), 29u);
  EXPECT_EQ(Console::collapsedLogs->front().message, "line 2");
  EXPECT_EQ(Console::collapsedLogs->back().logCount, 2);
}

// Entries match on message and stack trace together; the type plays no part. The count is taken
// from the matching lines still held in `logs`.
TEST_F(ZQLoggerTest, CollapsedCountIsMatchesAmongRecentLines) {
  const ZQLogger& logger = ZQLogger::Logger;
  for (int i = 0; i < 3; ++i) logger.HandleLog("same", "", LogType::Warning);
  EXPECT_EQ(Console::logs->size(), 3u);
  ASSERT_EQ(Console::collapsedLogs->size(), 1u);
  EXPECT_EQ(Console::collapsedLogs->front().logCount, 3);
  EXPECT_EQ(Console::collapsedLogs->front().type, LogType::Warning);

  // A different stack trace is a different entry; an equal line keeps the first entry's type.
  logger.HandleLog("same", "at A", LogType::Error);
  logger.HandleLog("same", "", LogType::Error);
  ASSERT_EQ(Console::collapsedLogs->size(), 2u);
  EXPECT_EQ(Console::collapsedLogs->front().logCount, 4);
  EXPECT_EQ(Console::collapsedLogs->front().type, LogType::Warning);
  EXPECT_EQ(Console::collapsedLogs->back().logCount, 1);

  // The count is not a running total: once old lines leave `logs`, it shrinks.
  for (int i = 0; i < 29; ++i) logger.HandleLog("other", "", LogType::Log);
  // Five earlier lines plus 29 "other" make 34, of which the last 30 remain: one "same" and the
  // 29. This call pushes that "same" out and adds itself, so the count is 1. Entries in
  // `collapsedLogs` stay although their lines have left `logs`, hence three of them.
  logger.HandleLog("same", "", LogType::Log);
  ASSERT_EQ(Console::collapsedLogs->size(), 3u);
  EXPECT_EQ(Console::collapsedLogs->front().message, "same");
  EXPECT_EQ(Console::collapsedLogs->front().logCount, 1);
  EXPECT_EQ(Console::collapsedLogs->back().message, "other");
  EXPECT_EQ(Console::collapsedLogs->back().logCount, 29);
}

// The stamp takes 22 characters: one bracket, 19 of date and time, then two more. A 21-character
// line is therefore too short and stays whole. The date must exist, so 29 February passes in 2024
// but not in 2023. When parsing fails, the timestamp is empty and the message keeps the full line.
TEST_F(ZQLoggerTest, TimestampSplit) {
  struct Case {
    std::string line;
    std::string timestamp;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"[2024-05-01 13:07:42] ZQEvents: ready", "[2024-05-01 13:07:42] ", "ZQEvents: ready"},
      {"[2024-05-01 13:07:42] ", "[2024-05-01 13:07:42] ", ""},
      // Only the 19 characters at index 1 are read; the brackets are not checked.
      {"x2024-02-29 00:00:00yzmessage", "[2024-02-29 00:00:00] ", "message"},
      {"[2024-05-01 13:07:42]", "", "[2024-05-01 13:07:42]"},
      {"[2023-02-29 00:00:00] leap", "", "[2023-02-29 00:00:00] leap"},
      {"[2024-13-01 00:00:00] month", "", "[2024-13-01 00:00:00] month"},
      {"[2024-05-01 24:00:00] hour", "", "[2024-05-01 24:00:00] hour"},
      {"[not a date at all!] text", "", "[not a date at all!] text"},
      {"short", "", "short"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    Console::ResetStatics();
    ZQLogger::Logger.HandleLog(c.line, "trace", LogType::Log);
    ASSERT_EQ(Console::logs->size(), 1u);
    EXPECT_EQ(Console::logs->front().timestamp, c.timestamp) << c.line;
    EXPECT_EQ(Console::logs->front().message, c.message) << c.line;
    // The stack trace is passed on unchanged, whether or not a stamp was split off.
    EXPECT_EQ(Console::logs->front().stackTrace, "trace");
  }
}

// A stamp needs both the editor and `useTimestamp`. The first two lines each lack one of these,
// and only the third has both.
TEST_F(ZQLoggerTest, EditorConsoleWithTimestampStampsLines) {
  engine::testing::Harness harness;
  engine::Log::SetEchoToStderr(false);
  auto* object = engine::SceneObject::Create("ZQLogger");
  auto* console = object->AddComponent<Console>();
  Console::Instance = console;
  const ZQLogger logger("ZQEvents: ");
  DuringStartUp();

  console->useTimestamp = true;
  engine::Application::SetEditor(false);
  logger.Log("device");
  engine::Application::SetEditor(true);
  console->useTimestamp = false;
  logger.Log("editor without stamps");
  console->useTimestamp = true;
  logger.Log("stamped");

  const auto messages = Messages();
  ASSERT_GE(messages.size(), 3u);
  // Counted from the end, so lines logged earlier, for instance while the harness started, do not
  // matter.
  EXPECT_EQ(messages[messages.size() - 3], "ZQEvents: device");
  EXPECT_EQ(messages[messages.size() - 2], "ZQEvents: editor without stamps");
  const std::string& stamped = messages.back();
  // 22 is '[' plus 19 characters plus "] ", which puts the closing bracket at index 20 and the
  // text at 22.
  ASSERT_EQ(stamped.size(), 22u + std::string("ZQEvents: stamped").size());
  EXPECT_EQ(stamped[0], '[');
  EXPECT_EQ(stamped.substr(20, 2), "] ");
  EXPECT_EQ(stamped.substr(22), "ZQEvents: stamped");

  // The console splits the stamp it was given back off.
  ASSERT_EQ(Console::logs->size(), 3u);
  EXPECT_EQ(Console::logs->back().timestamp, stamped.substr(0, 22));
  EXPECT_EQ(Console::logs->back().message, "ZQEvents: stamped");
  // Cleared while the harness, and with it the scene object, still exists.
  Console::Instance.Reset();
}

// Clearing does not create the buffers: before the first line they stay unset, afterwards they
// exist but are empty. This test has no fixture, so it resets the console at both ends.
TEST(ZQLoggerConsoleTest, ClearLogsEmptiesExistingBuffersOnly) {
  Console::ResetStatics();
  Console::ClearLogs();
  EXPECT_FALSE(Console::logs.has_value());
  ZQLogger::Logger.HandleLog("a", "", LogType::Log);
  Console::ClearLogs();
  ASSERT_TRUE(Console::logs.has_value());
  EXPECT_TRUE(Console::logs->empty());
  EXPECT_TRUE(Console::collapsedLogs->empty());
  ZQLogger::Logger.HandleLog("a", "", LogType::Log);
  // The count starts again at 1 because the earlier "a" was cleared from `logs` as well.
  EXPECT_EQ(Console::collapsedLogs->front().logCount, 1);
  Console::ResetStatics();
}

}  // namespace
