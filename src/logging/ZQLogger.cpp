/*
 * Turns messages into prefixed lines for the engine's log and, while the console is enabled but
 * not yet initialised, also passes them to HandleLog. HandleLog keeps two bounded buffers in the
 * console's statics: the recent lines, and one entry per distinct line with its count. It also
 * takes apart the timestamp that WriteLine may put in front, so the two must agree on that layout.
 * Exceptions raised while logging end in WriteFailure and do not reach the caller.
 */
#include "logging/ZQLogger.hpp"

#include <array>
#include <charconv>
#include <cstdio>
#include <ctime>

#include "engine/platform/Application.hpp"
#include "logging/ZQLoggerConsole.hpp"

namespace ZQLogging {

namespace {

using Console = ZQLoggerConsole;

/// Start-up lines reach the console directly: its engine hook does not exist yet.
bool FeedsConsoleDirectly() { return Console::customCodeEnable && !Console::customCodeIsInit; }

std::string FormatDateTime(const std::tm& time) {
  std::array<char, 32> text{};
  // The format is copied into a string because strftime needs a terminated one. A result too long
  // for the buffer would give length 0 and so an empty text.
  const std::size_t length = std::strftime(text.data(), text.size(),
                                           std::string(ZQLogger::DATE_TIME_FORMAT).c_str(), &time);
  return std::string(text.data(), length);
}

// Years divisible by 100 need to be divisible by 400 too: 2000 and 2024 are leap years, 1900 is
// not.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

/// Reads "yyyy-MM-dd HH:mm:ss" (exactly the default text form) into `time`.
bool ParseDateTime(std::string_view text, std::tm& time) {
  // The length is checked first, so the fixed positions read below are inside the text.
  if (text.size() != ZQLogger::DATE_TIME_LENGTH) return false;
  if (text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':')
    return false;
  auto field = [&](std::size_t at, std::size_t length, int& out) {
    for (std::size_t i = at; i < at + length; ++i) {
      // Checking each digit beforehand refuses signs and blanks, and leaves from_chars nothing to
      // fail on.
      if (text[i] < '0' || text[i] > '9') return false;
    }
    std::from_chars(text.data() + at, text.data() + at + length, out);
    return true;
  };
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!field(0, 4, year) || !field(5, 2, month) || !field(8, 2, day) || !field(11, 2, hour) ||
      !field(14, 2, minute) || !field(17, 2, second)) {
    return false;
  }
  static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || month < 1 || month > 12 || hour > 23 || minute > 59 || second > 59) return false;
  // The month was checked above, so the index is in range. 2024-02-29 passes with 29 days;
  // 2023-02-29 is refused.
  const int daysInMonth = kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
  if (day < 1 || day > daysInMonth) return false;
  time = std::tm{};
  // A tm counts years from 1900 and months from 0, so 2024-02-29 is stored as 124, 1, 29.
  time.tm_year = year - 1900;
  time.tm_mon = month - 1;
  time.tm_mday = day;
  time.tm_hour = hour;
  time.tm_min = minute;
  time.tm_sec = second;
  return true;
}

/// Last resort of a logger that failed: the failure goes to the engine's log, and nothing
/// escapes even if that throws too.
void WriteFailure(const std::exception* failure) noexcept {
  // The function is noexcept, so an exception leaving it would end the process; stderr is the last
  // outlet.
  try {
    if (failure != nullptr) {
      engine::Log::Exception(*failure);
    } else {
      engine::Log::Write(engine::LogType::Exception, "Unknown exception");
    }
  } catch (...) {
    std::fputs("ZQLogger: the engine's log failed while reporting a failure\n", stderr);
  }
}

}  // namespace

const ZQLogger ZQLogger::Logger;

ZQLogger::ZQLogger(const std::optional<std::string>& logPrefix) {
  if (!logPrefix) return;
  logPrefix_ = *logPrefix;
  // Exactly one separator is added when none is there: "Host" and "Host " both give "Host ". An
  // empty prefix becomes a single space, while an absent one stays empty.
  if (logPrefix_.empty() || logPrefix_.back() != ' ') logPrefix_ += ' ';
}

ZQLogger ZQLogger::GetInstance(const std::optional<std::string>& logPrefix) {
  return ZQLogger(logPrefix);
}

std::string ZQLogger::CurrentDateTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return FormatDateTime(local);
}

void ZQLogger::Log(std::optional<std::string_view> message) const {
  // An absent message writes nothing, but an empty one still writes a line holding the prefix.
  if (message) WriteLine(*message, engine::LogType::Log);
}

void ZQLogger::LogWarning(std::optional<std::string_view> message) const {
  if (message) WriteLine(*message, engine::LogType::Warning);
}

void ZQLogger::LogError(std::optional<std::string_view> message) const {
  if (message) WriteLine(*message, engine::LogType::Error);
}

void ZQLogger::WriteLine(std::string_view message, engine::LogType type) const {
  try {
    std::string logBuilder;
    const auto& console = Console::Instance;
    // Stamps appear only in the editor, with a live console that asks for them. The brackets and
    // the blank after them make up the 22 characters that HandleLog cuts off.
    if (engine::Application::isEditor() && console && console->useTimestamp) {
      logBuilder += '[';
      logBuilder += CurrentDateTimeText();
      logBuilder += "] ";
    }
    logBuilder += logPrefix_;
    logBuilder += message;
    engine::Log::Write(type, logBuilder);
    if (FeedsConsoleDirectly()) HandleLog(logBuilder, std::string(), type);
  } catch (const std::exception& e) {
    WriteFailure(&e);
  } catch (...) {
    WriteFailure(nullptr);
  }
}

void ZQLogger::LogException(const std::exception& exception) const {
  try {
    // Exceptions go out without the logger's prefix or a timestamp.
    engine::Log::Exception(exception);
    if (FeedsConsoleDirectly()) {
      HandleLog(engine::Log::ExceptionText(exception), std::string(), engine::LogType::Exception);
    }
  } catch (const std::exception& e) {
    WriteFailure(&e);
  } catch (...) {
    WriteFailure(nullptr);
  }
}

void ZQLogger::LogException(const std::exception_ptr& exception) const {
  // Rethrowing a null exception_ptr is undefined, so it is dropped here. Rethrowing is how the
  // held type becomes visible: a std::exception goes to the overload above, anything else is
  // reported as unknown.
  if (!exception) return;
  try {
    std::rethrow_exception(exception);
  } catch (const std::exception& e) {
    LogException(e);
  } catch (...) {
    WriteFailure(nullptr);
  }
}

void ZQLogger::HandleLog(const std::string& logString, const std::string& stackTrace,
                         engine::LogType type) const {
  try {
    auto& logs = Console::logs;
    auto& collapsed = Console::collapsedLogs;
    if (!logs) logs.emplace();
    if (!collapsed) collapsed.emplace();
    // Both buffers make room before the line arrives, whether or not it needs a new collapsed
    // entry.
    if (logs->size() >= CONSOLE_BUFFER_LIMIT) logs->erase(logs->begin());
    if (collapsed->size() >= CONSOLE_BUFFER_LIMIT) collapsed->erase(collapsed->begin());

    Console::Log entry;
    entry.stackTrace = stackTrace;
    entry.type = type;
    entry.logCount = 1;
    // "[" + 19-character date and time + "] " heads a stamped line; the message starts at 22.
    constexpr std::size_t kMessageStart = DATE_TIME_LENGTH + 3;
    std::tm parsed{};
    // The size check keeps both cuts inside the string; a line of exactly 22 characters leaves an
    // empty message. A line without a readable stamp is kept whole.
    if (logString.size() >= kMessageStart &&
        ParseDateTime(std::string_view(logString).substr(1, DATE_TIME_LENGTH), parsed)) {
      entry.timestamp = "[" + FormatDateTime(parsed) + "] ";
      entry.message = logString.substr(kMessageStart);
    } else {
      entry.message = logString;
    }
    // A copy is stored, because entry is still compared below and may then move into the collapsed
    // buffer.
    logs->push_back(entry);

    int count = 0;
    // The new line is already in logs, so the count is at least 1: after A, B, A the entry for A
    // shows 2.
    for (const auto& line : *logs) {
      if (line.message == entry.message && line.stackTrace == entry.stackTrace) ++count;
    }
    // The count is of equal lines among the recent ones, not a running total.
    for (auto& line : *collapsed) {
      // Timestamp and type take no part in the match, so the same message logged at different
      // times shares one entry, which keeps the stamp of the line that created it.
      if (line.message == entry.message && line.stackTrace == entry.stackTrace) {
        line.logCount = count;
        return;
      }
    }
    entry.logCount = count;
    collapsed->push_back(std::move(entry));
  } catch (const std::exception& e) {
    WriteFailure(&e);
  } catch (...) {
    WriteFailure(nullptr);
  }
}

}  // namespace ZQLogging
