/*
 * Takes each log line through two stages. Record echoes and captures it at once on whichever
 * thread wrote it, under the mutex. Delivery to handlers happens on the main thread alone: Write
 * passes its line to Deliver there, while other threads park theirs in a shared queue that the
 * next Deliver outside a running delivery empties first. Deliver works through a queue instead of
 * recursing, so a line logged by a handler waits until the current one has reached all handlers.
 */
#include "engine/platform/Log.hpp"

#include <cxxabi.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <typeinfo>
#include <utility>

namespace engine {
namespace {

constexpr std::size_t kDefaultCaptureLimit = 10000;
// A line written by a handler is delivered after the current one; a line written while such a
// line is being delivered is only echoed and captured, so a handler that logs cannot loop forever.
constexpr int kMaxNestedDepth = 1;

// Held by shared_ptr so that a delivery in progress keeps the handler's function in existence even
// when the handler removes itself. The flag tells that delivery to skip a slot already taken off
// the list.
struct HandlerSlot {
  int token = 0;
  LogHandler handler;
  bool alive = true;
};

struct QueuedLine {
  LogEntry entry;
  int depth = 0;
};

struct LogState {
  // Guards the capture, the echo and the lines of other threads.
  std::mutex mutex;
  std::deque<LogEntry> captured;
  std::size_t captureLimit = kDefaultCaptureLimit;
  std::deque<LogEntry> fromOtherThreads;
  // These two are atomic because they are read or written in places that do not hold the mutex.
  std::atomic<bool> echo{true};
  std::atomic<std::thread::id> mainThread{std::this_thread::get_id()};

  // Main thread only.
  std::vector<std::shared_ptr<HandlerSlot>> handlers;
  int nextToken = 1;
  bool dispatching = false;
  int currentDepth = 0;
  std::deque<QueuedLine> work;
};

// Built on first use, so code that logs during static initialisation finds the state ready.
LogState& LogStatics() {
  static LogState state;
  return state;
}

// Touch the state during static initialisation, so the main thread is the one that ran it.
[[maybe_unused]] const bool kStateReady = (LogStatics(), true);

std::string_view EchoLabel(LogType type) { return type == LogType::Log ? "Info" : ToString(type); }

// Echo and capture: what every line gets, whoever wrote it.
void Record(const LogEntry& entry) {
  LogState& s = LogStatics();
  // Held across the write to stderr, so lines of different threads do not mix. The mutex is not
  // recursive: Record must not be called with it already held.
  std::lock_guard lock(s.mutex);
  if (s.echo.load()) {
    std::string text;
    text.reserve(entry.message.size() + entry.stackTrace.size() + 16);
    text.append("[").append(EchoLabel(entry.type)).append("] ").append(entry.message).append("\n");
    if (!entry.stackTrace.empty()) {
      text.append(entry.stackTrace);
      if (text.back() != '\n') text.push_back('\n');
    }
    std::fwrite(text.data(), 1, text.size(), stderr);
  }
  // Without this return, the loop below would have a condition that is true even for an empty
  // deque, and would pop from it. With a limit of 3 and 3 lines held, the loop drops one to make
  // room for the new one.
  if (s.captureLimit == 0) return;
  while (s.captured.size() >= s.captureLimit) s.captured.pop_front();
  s.captured.push_back(entry);
}

void CallHandlers(const LogEntry& entry) {
  LogState& s = LogStatics();
  // Handlers may add or remove handlers while running, which would invalidate iteration over the
  // live list. The copy also means that a newcomer misses the current line.
  const auto snapshot = s.handlers;
  for (const auto& slot : snapshot) {
    if (!slot->alive) continue;
    try {
      slot->handler(entry.message, entry.stackTrace, entry.type);
    } catch (const std::exception& e) {
      // Goes to Record, not Write, so a failing handler's report is not delivered to handlers and
      // cannot set off the same failure again. The remaining handlers still get the line.
      Record({"Log handler " + std::to_string(slot->token) + " failed: " + Log::ExceptionText(e),
              {},
              LogType::Exception});
    } catch (...) {
      Record({"Log handler " + std::to_string(slot->token) + " failed with an unknown exception",
              {},
              LogType::Exception});
    }
  }
}

void TakeOtherThreadsLines() {
  LogState& s = LogStatics();
  std::deque<LogEntry> lines;
  {
    // Held just for the swap; handlers run later without the lock, so they are free to log.
    std::lock_guard lock(s.mutex);
    lines.swap(s.fromOtherThreads);
  }
  for (auto& line : lines) s.work.push_back({std::move(line), 0});
}

// Main thread: delivers `entry` (if any) after the lines of other threads, then everything
// handlers write meanwhile.
void Deliver(LogEntry* entry) {
  LogState& s = LogStatics();
  // A handler has logged, and the loop further down is still running and will pick up what is
  // queued here. While a depth 0 line is delivered, the new line is queued at depth 1; while that
  // one is delivered, 1 < 1 fails and a further line gets no delivery.
  if (s.dispatching) {
    if (entry && s.currentDepth < kMaxNestedDepth)
      s.work.push_back({std::move(*entry), s.currentDepth + 1});
    return;
  }
  TakeOtherThreadsLines();
  if (entry) s.work.push_back({std::move(*entry), 0});
  if (s.work.empty()) return;
  s.dispatching = true;
  while (!s.work.empty()) {
    // Moved out before the handlers run, because they may append to the queue or clear it through
    // Reset.
    QueuedLine line = std::move(s.work.front());
    s.work.pop_front();
    s.currentDepth = line.depth;
    CallHandlers(line.entry);
  }
  s.currentDepth = 0;
  s.dispatching = false;
}

}  // namespace

std::string_view ToString(LogType type) {
  switch (type) {
    case LogType::Error:
      return "Error";
    case LogType::Assert:
      return "Assert";
    case LogType::Warning:
      return "Warning";
    case LogType::Log:
      return "Log";
    case LogType::Exception:
      return "Exception";
  }
  // Reached by a value outside the enumerators, such as an integer cast to LogType.
  return "Log";
}

// Copies both texts first, since the views may not outlive the call while the entry can wait in a
// queue.
void Log::Write(LogType type, std::string_view message, std::string_view stackTrace) {
  LogEntry entry{std::string(message), std::string(stackTrace), type};
  Record(entry);
  LogState& s = LogStatics();
  if (std::this_thread::get_id() != s.mainThread.load()) {
    std::lock_guard lock(s.mutex);
    s.fromOtherThreads.push_back(std::move(entry));
    return;
  }
  Deliver(&entry);
}

void Log::Info(std::string_view message) { Write(LogType::Log, message); }
void Log::Warning(std::string_view message) { Write(LogType::Warning, message); }
void Log::Error(std::string_view message) { Write(LogType::Error, message); }
void Log::Assert(std::string_view message) { Write(LogType::Assert, message); }

void Log::Exception(const std::exception& e, std::string_view stackTrace) {
  Write(LogType::Exception, ExceptionText(e), stackTrace);
}

std::string Log::ExceptionText(const std::exception& e) {
  // Typeid on a reference to a polymorphic class yields the dynamic type, so a runtime_error
  // caught as std::exception is still named runtime_error.
  const char* mangled = typeid(e).name();
  int status = 0;
  // The demangler allocates its result with malloc, hence free as the deleter. If demangling
  // fails, the raw type name is used.
  std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
  std::string text = (status == 0 && demangled) ? demangled.get() : mangled;
  text += ": ";
  text += e.what();
  return text;
}

int Log::AddHandler(LogHandler handler) {
  LogState& s = LogStatics();
  auto slot = std::make_shared<HandlerSlot>();
  // Tokens keep counting up, even across Reset, so an old token cannot remove a handler registered
  // later.
  slot->token = s.nextToken++;
  slot->handler = std::move(handler);
  s.handlers.push_back(slot);
  return slot->token;
}

// Marks the slot dead as well as erasing it, because a running delivery iterates over its own copy
// of the list.
void Log::RemoveHandler(int token) {
  auto& handlers = LogStatics().handlers;
  for (auto it = handlers.begin(); it != handlers.end(); ++it) {
    if ((*it)->token == token) {
      (*it)->alive = false;
      handlers.erase(it);
      return;
    }
  }
}

void Log::DispatchPending() {
  // From another thread this does nothing; the parked lines stay queued for the main thread.
  if (std::this_thread::get_id() != LogStatics().mainThread.load()) return;
  Deliver(nullptr);
}

void Log::SetEchoToStderr(bool echo) { LogStatics().echo.store(echo); }
bool Log::echoToStderr() { return LogStatics().echo.load(); }

std::vector<LogEntry> Log::Captured() {
  LogState& s = LogStatics();
  std::lock_guard lock(s.mutex);
  return {s.captured.begin(), s.captured.end()};
}

void Log::ClearCaptured() {
  LogState& s = LogStatics();
  std::lock_guard lock(s.mutex);
  s.captured.clear();
}

void Log::SetCaptureLimit(std::size_t limit) {
  LogState& s = LogStatics();
  std::lock_guard lock(s.mutex);
  s.captureLimit = limit;
  while (s.captured.size() > limit) s.captured.pop_front();
}

std::size_t Log::captureLimit() {
  LogState& s = LogStatics();
  std::lock_guard lock(s.mutex);
  return s.captureLimit;
}

// Can be called from inside a handler: dead slots end the current line's delivery and the emptied
// queue ends Deliver's loop, which then clears its own dispatching flag.
void Log::Reset() {
  LogState& s = LogStatics();
  for (auto& slot : s.handlers) slot->alive = false;
  s.handlers.clear();
  s.work.clear();
  {
    std::lock_guard lock(s.mutex);
    s.captured.clear();
    s.captureLimit = kDefaultCaptureLimit;
    s.fromOtherThreads.clear();
  }
  s.echo.store(true);
  s.mainThread.store(std::this_thread::get_id());
}

}  // namespace engine
