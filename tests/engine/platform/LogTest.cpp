/*
 * Pins down how log lines reach handlers, the capture buffer and stderr. A line is captured as
 * soon as it is written; handlers then hear it in registration order, and lines written from
 * inside a handler or from another thread wait their turn. Several tests change the handler list
 * or throw during delivery, as those are the cases where a simple loop over handlers would go
 * wrong. The log is static, so the fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Log.hpp"

namespace engine {
namespace {

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::Reset();
    Log::SetEchoToStderr(false);
  }
  void TearDown() override {
    Log::Reset();
    Log::SetEchoToStderr(false);
  }

  // Every call of every handler, in order, as "<handler>:<message>".
  std::vector<std::string> calls;

  // Returns the token that RemoveHandler takes. The name is copied into the handler, which
  // outlives this call; it also holds the fixture's pointer, so it must not run after the test
  // object is gone.
  int Record(const std::string& name) {
    return Log::AddHandler([this, name](const std::string& message, const std::string&, LogType) {
      calls.push_back(name + ":" + message);
    });
  }
};

TEST_F(LogTest, HandlersHearEveryLineInRegistrationOrder) {
  std::vector<LogEntry> heard;
  Log::AddHandler([&](const std::string& message, const std::string& stack, LogType type) {
    heard.push_back({message, stack, type});
  });
  Record("second");

  // Write passes a stack text along with the message. Info, the plainest level, arrives as
  // LogType::Log.
  Log::Write(LogType::Assert, "broken", "at frame 3");
  Log::Info("hello");
  Log::Warning("careful");
  Log::Error("bad");

  ASSERT_EQ(heard.size(), 4u);
  EXPECT_EQ(heard[0].message, "broken");
  EXPECT_EQ(heard[0].stackTrace, "at frame 3");
  EXPECT_EQ(heard[0].type, LogType::Assert);
  EXPECT_EQ(heard[1].type, LogType::Log);
  EXPECT_EQ(heard[2].type, LogType::Warning);
  EXPECT_EQ(heard[3].type, LogType::Error);
  EXPECT_EQ(calls, (std::vector<std::string>{"second:broken", "second:hello", "second:careful",
                                             "second:bad"}));
}

TEST_F(LogTest, RemovedHandlerIsNotCalledAndUnknownTokensAreIgnored) {
  const int first = Record("a");
  Record("b");
  Log::RemoveHandler(first);
  // Removing a token twice, or one never handed out, must do nothing; above all it must not take
  // away "b".
  Log::RemoveHandler(first);
  Log::RemoveHandler(12345);
  Log::Info("x");
  EXPECT_EQ(calls, (std::vector<std::string>{"b:x"}));
}

TEST_F(LogTest, HandlerMayRemoveItselfWhileCalled) {
  int token = 0;
  // The token is captured by reference because its value is known only after AddHandler returns,
  // which is before the first line is written.
  token = Log::AddHandler([&](const std::string& message, const std::string&, LogType) {
    calls.push_back("once:" + message);
    Log::RemoveHandler(token);
  });
  Record("after");
  Log::Info("1");
  Log::Info("2");
  // Removal in the middle of delivery must neither skip the next handler, which still hears "1",
  // nor let this one hear "2".
  EXPECT_EQ(calls, (std::vector<std::string>{"once:1", "after:1", "after:2"}));
}

TEST_F(LogTest, HandlerRemovedByAnEarlierOneIsSkippedForTheCurrentLine) {
  int later = 0;
  Log::AddHandler(
      [&](const std::string&, const std::string&, LogType) { Log::RemoveHandler(later); });
  // Registered second, so the first handler removes it before its turn for the same line comes.
  later = Record("later");
  Log::Info("x");
  EXPECT_TRUE(calls.empty());
}

// The flag keeps the handler from adding another listener on the second line. Were the new one
// included in the current delivery, "new:1" would appear as well.
TEST_F(LogTest, HandlerAddedWhileCalledHearsOnlyTheNextLine) {
  bool added = false;
  Log::AddHandler([&](const std::string&, const std::string&, LogType) {
    if (!added) {
      added = true;
      Record("new");
    }
  });
  Log::Info("1");
  Log::Info("2");
  EXPECT_EQ(calls, (std::vector<std::string>{"new:2"}));
}

TEST_F(LogTest, LineLoggedInsideHandlerIsDeliveredAfterTheCurrentOne) {
  Log::AddHandler([&](const std::string& message, const std::string&, LogType) {
    calls.push_back("echo:" + message);
    // The nested line has to wait. If it were delivered at once, the second handler would hear
    // "inner" before "outer".
    if (message == "outer") Log::Warning("inner");
  });
  Record("tail");
  Log::Info("outer");
  EXPECT_EQ(calls,
            (std::vector<std::string>{"echo:outer", "tail:outer", "echo:inner", "tail:inner"}));
}

TEST_F(LogTest, HandlerThatLogsEveryLineDoesNotLoopForever) {
  int seen = 0;
  Log::AddHandler([&](const std::string& message, const std::string&, LogType) {
    ++seen;
    Log::Info("seen " + message);
  });
  // "start" makes the handler log "seen start"; hearing that, it logs "seen seen start", which is
  // captured but not delivered. That gives two calls and three captured lines.
  Log::Info("start");
  // The first nested line still reaches handlers; lines written while handling it do not.
  EXPECT_EQ(seen, 2);
  const auto captured = Log::Captured();
  ASSERT_EQ(captured.size(), 3u);
  EXPECT_EQ(captured[0].message, "start");
  EXPECT_EQ(captured[1].message, "seen start");
  EXPECT_EQ(captured[2].message, "seen seen start");
}

TEST_F(LogTest, ThrowingHandlerIsSkippedAndReported) {
  Log::AddHandler([](const std::string&, const std::string&, LogType) {
    throw std::runtime_error("handler boom");
  });
  Log::AddHandler([](const std::string&, const std::string&, LogType) { throw 42; });
  Record("next");
  Log::Info("x");
  Log::Info("y");
  // Both throwing handlers come first, yet the third still hears each line. The exact list also
  // shows that the failure reports are not passed on to handlers.
  EXPECT_EQ(calls, (std::vector<std::string>{"next:x", "next:y"}));
  int reports = 0;
  for (const auto& entry : Log::Captured()) {
    if (entry.type == LogType::Exception) {
      ++reports;
      EXPECT_NE(entry.message.find("failed"), std::string::npos) << entry.message;
    }
  }
  // Two throwing handlers times two lines. A handler that throws stays registered and is tried
  // again for the next line.
  EXPECT_EQ(reports, 4);
}

namespace game {
// Sits in a nested namespace so that the test covers a fully qualified type name. Moving or
// renaming it changes the text expected below.
struct LevelMissing : std::runtime_error {
  using std::runtime_error::runtime_error;
};
}  // namespace game

TEST_F(LogTest, ExceptionIsWrittenWithItsTypeAndMessage) {
  Log::Exception(std::runtime_error("boom"));
  Log::Exception(game::LevelMissing("level 7"), "in Load");
  const auto captured = Log::Captured();
  ASSERT_EQ(captured.size(), 2u);
  EXPECT_EQ(captured[0].message, "std::runtime_error: boom");
  EXPECT_EQ(captured[0].type, LogType::Exception);
  EXPECT_EQ(captured[1].message, "engine::(anonymous namespace)::game::LevelMissing: level 7");
  EXPECT_EQ(captured[1].stackTrace, "in Load");
}

TEST_F(LogTest, CaptureKeepsTheMostRecentLinesUpToItsLimit) {
  Log::SetCaptureLimit(3);
  for (int i = 0; i < 5; ++i) Log::Info(std::to_string(i));
  auto captured = Log::Captured();
  ASSERT_EQ(captured.size(), 3u);
  EXPECT_EQ(captured.front().message, "2");
  EXPECT_EQ(captured.back().message, "4");

  // Lowering the limit trims what is already stored at once, without waiting for another line.
  Log::SetCaptureLimit(1);
  captured = Log::Captured();
  ASSERT_EQ(captured.size(), 1u);
  EXPECT_EQ(captured.front().message, "4");

  Log::ClearCaptured();
  EXPECT_TRUE(Log::Captured().empty());
  Log::Reset();
  EXPECT_EQ(Log::captureLimit(), 10000u);
}

TEST_F(LogTest, EchoGoesToStderrWithTheLevel) {
  Log::SetEchoToStderr(true);
  ::testing::internal::CaptureStderr();
  Log::Info("hello");
  Log::Write(LogType::Error, "bad", "frame 1\nframe 2");
  // The echo is turned off before the last warning, so "quiet" must be absent. The stack text
  // follows its message on lines of its own, and a line without one adds no blank line.
  Log::SetEchoToStderr(false);
  Log::Warning("quiet");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "[Info] hello\n[Error] bad\nframe 1\nframe 2\n");
}

TEST_F(LogTest, LinesOfOtherThreadsReachHandlersOnTheMainThread) {
  std::vector<std::thread::id> threads;
  Log::AddHandler([&](const std::string& message, const std::string&, LogType) {
    calls.push_back(message);
    threads.push_back(std::this_thread::get_id());
  });
  std::thread worker([] { Log::Warning("from worker"); });
  // After the join the worker's write is complete: the line is already captured, but handlers wait
  // until the main thread dispatches.
  worker.join();

  ASSERT_EQ(Log::Captured().size(), 1u);
  EXPECT_TRUE(calls.empty());
  Log::DispatchPending();
  EXPECT_EQ(calls, (std::vector<std::string>{"from worker"}));

  std::thread([] { Log::Info("second worker"); }).join();
  // A write on the main thread delivers waiting lines first, so "second worker" is heard before
  // "main" without a call to DispatchPending.
  Log::Info("main");
  EXPECT_EQ(calls, (std::vector<std::string>{"from worker", "second worker", "main"}));
  for (const auto& id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

}  // namespace
}  // namespace engine
