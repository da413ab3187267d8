#pragma once
// The engine's log: levels, a message hook for listeners (the on-screen console), an echo to
// stderr and a bounded in-memory capture that tests read. Meant for the main thread; another
// thread may write too (an HTTP download): its lines are echoed and captured at once and reach
// the handlers on the main thread, at its next log line or `DispatchPending()`.

#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Log levels, numbered as the system stores them.
enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

/// The enumerator's name ("Error", "Assert", "Warning", "Log", "Exception").
std::string_view ToString(LogType type);

/// One captured line.
struct LogEntry {
  std::string message;
  std::string stackTrace;
  LogType type = LogType::Log;
};

/// Listener of every line: (message, stack trace, level). Called on the main thread.
using LogHandler =
    std::function<void(const std::string& message, const std::string& stackTrace, LogType)>;

class Log {
 public:
  /// Writes one line at `type`: echo, capture, then every handler in registration order.
  static void Write(LogType type, std::string_view message, std::string_view stackTrace = {});
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  static void Assert(std::string_view message);
  /// Writes `ExceptionText(e)` at level Exception.
  static void Exception(const std::exception& e, std::string_view stackTrace = {});
  /// Full text form of an exception: its demangled type, ": ", what() — "std::runtime_error: boom".
  static std::string ExceptionText(const std::exception& e);

  /// Registers a handler; returns its token (> 0). A handler added while a line is being
  /// delivered first hears the next line.
  static int AddHandler(LogHandler handler);
  /// Unregisters; it is not called again, even for the line being delivered. Unknown tokens are
  /// ignored.
  static void RemoveHandler(int token);
  /// Delivers lines that other threads wrote to the handlers. Main thread; the engine calls it
  /// every frame.
  static void DispatchPending();

  /// Echo of every line to stderr as "[Level] message" (Log prints as "[Info]"); on by default.
  static void SetEchoToStderr(bool echo);
  static bool echoToStderr();

  /// Copy of the most recent lines, oldest first (at most `captureLimit()`, 10000 by default).
  static std::vector<LogEntry> Captured();
  static void ClearCaptured();
  /// Maximum lines kept; older lines are dropped first. A limit of 0 keeps nothing.
  static void SetCaptureLimit(std::size_t limit);
  static std::size_t captureLimit();

  /// Back to defaults: no handlers, empty capture, echo on, the calling thread as main thread.
  static void Reset();
};

}  // namespace engine
