#pragma once
// The framework's one logging facility. Every class that logs owns a static logger made with its
// own prefix ("ZQNetwork: "); a line is the prefix followed by the message, written to the
// engine's log at one of its levels. The logger also turns lines into entries of the on-screen
// console (`HandleLog`), both as the engine's log hook and directly during start-up.
// Logging never throws to its caller.

#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/Log.hpp"

namespace ZQLogging {

class ZQLogger {
 public:
  /// Default text form of a date and time, 19 characters ("2024-05-01 13:07:42"); the console's
  /// timestamp split reads the same form back.
  static constexpr std::string_view DATE_TIME_FORMAT = "%Y-%m-%d %H:%M:%S";
  /// Length of `DATE_TIME_FORMAT`'s text.
  static constexpr std::size_t DATE_TIME_LENGTH = 19;
  /// Most entries each console buffer keeps; the oldest goes first.
  static constexpr std::size_t CONSOLE_BUFFER_LIMIT = 30;

  /// A logger with an empty prefix.
  ZQLogger() = default;
  /// `logPrefix` gets a final blank when it has none; none keeps the prefix empty.
  explicit ZQLogger(const std::optional<std::string>& logPrefix);

  /// A new logger made with `ZQLogger(logPrefix)`; nothing is cached or shared.
  static ZQLogger GetInstance(const std::optional<std::string>& logPrefix);

  /// Writes prefix + message at information level; none writes nothing.
  void Log(std::optional<std::string_view> message) const;
  /// Writes prefix + message at warning level; none writes nothing.
  void LogWarning(std::optional<std::string_view> message) const;
  /// Writes prefix + message at error level; none writes nothing.
  void LogError(std::optional<std::string_view> message) const;
  /// Writes the exception at exception level (its full text form, without the prefix).
  void LogException(const std::exception& exception) const;
  /// As above; a null pointer writes nothing, a non-standard exception is written as
  /// "Unknown exception".
  void LogException(const std::exception_ptr& exception) const;

  /// Adds one line to the console's buffers `logs` and `collapsedLogs` (30 entries each).
  /// A leading "[yyyy-MM-dd HH:mm:ss] " becomes the entry's timestamp. The argument list is the
  /// engine's log hook's, so `Logger.HandleLog` can be registered there.
  void HandleLog(const std::string& logString, const std::string& stackTrace,
                 engine::LogType type) const;

  /// The prefix, ending in a blank or empty.
  const std::string& logPrefix() const { return logPrefix_; }

  /// Current local date and time in the default text form (19 characters).
  static std::string CurrentDateTimeText();

  /// Logger with an empty prefix, alive from static initialisation on; the console registers its
  /// `HandleLog` with the engine's log hook.
  static const ZQLogger Logger;

 private:
  void WriteLine(std::string_view message, engine::LogType type) const;

  std::string logPrefix_;
};

}  // namespace ZQLogging
