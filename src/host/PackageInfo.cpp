/*
 * Decodes the JSON once and reads three keys from it independently. For each key, ReadKey finds
 * the value, TextForm turns it into text and a parser turns that text into a number, so numbers
 * and numeric strings share one path. Whichever step fails fills in the reason, and ReadKey adds
 * one error line and leaves the field unset.
 */
#include "host/PackageInfo.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "util/ZQJSON.hpp"

namespace CustomCode {
namespace {

using ZQUtils::JsonValue;
using ZQUtils::ZQJSON;

// The value's text form, as the number parsers below read it back; nullopt with `reason` for a
// value that has none (a table, a list, none).
std::optional<std::string> TextForm(const JsonValue* value, std::string& reason) {
  if (value == nullptr) {
    reason = "the key is missing";
    return std::nullopt;
  }
  if (const auto* number = value->GetNumber()) return ZQJSON::NumberText(*number);
  if (const auto text = value->GetString()) return std::string(*text);
  // A flag still gets a text form, so it fails in the parser, with a reason such as "'True' is not
  // a number".
  if (const auto* flag = value->GetBool()) return std::string(*flag ? "True" : "False");
  reason = "the value is not a number";
  return std::nullopt;
}

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

template <class T>
std::optional<T> ParseWhole(std::string_view text, std::string& reason, const char* kind) {
  text = Trimmed(text);
  // from_chars accepts neither leading blanks nor a plus sign, so both are removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  T value{};
  const auto* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // For example, 3000000000 is out of range as a version but fits the unsigned checksum.
  if (ec == std::errc::result_out_of_range) {
    reason = "'" + std::string(text) + "' is out of range for " + kind;
    return std::nullopt;
  }
  // Parsing must use up the whole text: "1.5" stops at the point and is refused, not cut to 1.
  if (ec != std::errc() || ptr != end || text.empty()) {
    reason = "'" + std::string(text) + "' is not " + kind;
    return std::nullopt;
  }
  return value;
}

std::optional<double> ParseNumber(std::string_view text, std::string& reason) {
  // strtod rather than from_chars: the floating-point from_chars is not everywhere we build.
  const std::string copy(Trimmed(text));
  char* end = nullptr;
  // strtod needs a terminated string, which a string_view does not promise, hence the copy. An
  // empty copy skips the call and is refused below.
  const double value = copy.empty() ? 0 : std::strtod(copy.c_str(), &end);
  if (copy.empty() || end != copy.c_str() + copy.size()) {
    reason = "'" + copy + "' is not a number";
    return std::nullopt;
  }
  // strtod also reads "inf" and "nan", and overflows "1e999" to infinity; none of them may become
  // a size.
  if (!std::isfinite(value)) {
    reason = "'" + copy + "' is not a finite number";
    return std::nullopt;
  }
  return value;
}

// Reads one key; a failure appends its line to `errors`.
template <class T, class Parser>
std::optional<T> ReadKey(const JsonValue& root, const char* key, Parser parse,
                         std::vector<std::string>& errors) {
  std::string reason;
  std::optional<T> value;
  if (!root.IsObject()) {
    reason = "the file holds no JSON object";
  } else if (auto text = TextForm(root.Find(key), reason)) {
    value = parse(*text, reason);
  }
  if (!value) errors.push_back(std::string("Key '") + key + "' not found at info.json!\n" + reason);
  return value;
}

}  // namespace

PackageInfo PackageInfo::Parse(std::string_view json) {
  PackageInfo info;
  const JsonValue root = ZQJSON::JsonDecode(json);
  info.size = ReadKey<double>(root, "size", &ParseNumber, info.errors);
  info.version = ReadKey<std::int32_t>(
      root, "version",
      [](std::string_view text, std::string& reason) {
        return ParseWhole<std::int32_t>(text, reason, "a 32-bit integer");
      },
      info.errors);
  info.checksum = ReadKey<std::uint32_t>(
      root, "checksum",
      [](std::string_view text, std::string& reason) -> std::optional<std::uint32_t> {
        if (!Trimmed(text).empty() && Trimmed(text).front() == '-') {
          reason = "'" + std::string(Trimmed(text)) + "' is not an unsigned 32-bit integer";
          return std::nullopt;
        }
        return ParseWhole<std::uint32_t>(text, reason, "an unsigned 32-bit integer");
      },
      info.errors);
  return info;
}

}  // namespace CustomCode
