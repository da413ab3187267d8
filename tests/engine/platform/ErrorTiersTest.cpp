// The two tiers: a failed check names file, line, condition and message (and stops a debug
// build); a guarded call logs what it throws, of any type, and the caller goes on.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/platform/Check.hpp"
#include "engine/platform/Guarded.hpp"
#include "engine/platform/Log.hpp"

namespace {

using engine::Log;
using engine::LogType;

// The log is static, so lines captured by an earlier test would upset the counts and the emptiness
// checks here.
class ErrorTiersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::Reset();
    Log::SetEchoToStderr(false);
  }
  void TearDown() override { Log::Reset(); }
};

TEST_F(ErrorTiersTest, FailedCheckInReleaseLogsWhereAndWhatAndIsFalse) {
  const auto captured = Log::Captured().size();
  // The last argument chooses the tier: false logs and returns false, true ends the process. A
  // call can therefore be used directly as a condition.
  EXPECT_TRUE(engine::CheckFailed("src/a.cpp", 12, "x > 0", "x must be positive", false) == false);
  const auto log = Log::Captured();
  ASSERT_EQ(log.size(), captured + 1);
  EXPECT_EQ(log.back().type, LogType::Assert);
  EXPECT_EQ(log.back().message, "src/a.cpp:12: check failed: x > 0: x must be positive");
}

TEST_F(ErrorTiersTest, FailedCheckInDebugStopsWithTheSameLine) {
  // EXPECT_DEATH runs the call in a child process and matches its stderr, so the line must be
  // printed there even though SetUp turned the echo off. The expected text is a regular
  // expression.
  EXPECT_DEATH(engine::CheckFailed("src/b.cpp", 7, "open", "EndGroup without BeginGroup", true),
               "src/b.cpp:7: check failed: open: EndGroup without BeginGroup");
}

TEST_F(ErrorTiersTest, CheckMacroNamesThisFileRelativeToTheSourceRoot) {
  int calls = 0;
  EXPECT_TRUE(ENGINE_CHECK(++calls == 1, "holds"));
  EXPECT_EQ(calls, 1);  // the condition is evaluated once
  EXPECT_TRUE(Log::Captured().empty());
#ifdef NDEBUG
  // With NDEBUG a failed check returns false and the test goes on to read the log; without it the
  // same check ends the process, so the other branch needs a death test.
  EXPECT_FALSE(ENGINE_CHECK(calls == 2, "calls counted"));
  const auto log = Log::Captured();
  ASSERT_FALSE(log.empty());
  const std::string& line = log.back().message;
  // rfind with position 0 can match only at the start, so this requires the line to begin with the
  // path from the source root, with no build directory before it.
  EXPECT_EQ(line.rfind("tests/engine/platform/ErrorTiersTest.cpp:", 0), 0u) << line;
  EXPECT_NE(line.find("check failed: calls == 2: calls counted"), std::string::npos) << line;
#else
  EXPECT_DEATH(ENGINE_CHECK(calls == 2, "calls counted"),
               "ErrorTiersTest.cpp:[0-9]+: check failed: calls == 2: calls counted");
#endif
}

TEST_F(ErrorTiersTest, GuardedLogsAnyExceptionAndReportsIt) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*call)();
    bool ok;
    const char* logged;  // nullptr: nothing
  };
  const Case cases[] = {
      {"returns", [] {}, true, nullptr},
      {"std exception", [] { throw std::runtime_error("boom"); }, false, "boom"},
      {"other type", [] { throw 42; }, false, "unknown exception in the case"},
  };
  for (const auto& c : cases) {
    // Clearing for each case lets the size check below demand exactly one line per exception. The
    // thrown int carries no text of its own, so its line is recognised by the label passed to
    // Guarded.
    Log::ClearCaptured();
    EXPECT_EQ(engine::Guarded(c.call, "the case"), c.ok) << c.name;
    const auto log = Log::Captured();
    if (c.logged == nullptr) {
      EXPECT_TRUE(log.empty()) << c.name;
    } else {
      ASSERT_EQ(log.size(), 1u) << c.name;
      EXPECT_EQ(log[0].type, LogType::Exception) << c.name;
      EXPECT_NE(log[0].message.find(c.logged), std::string::npos)
          << c.name << ": " << log[0].message;
    }
  }
}

}  // namespace
