/*
 * Reads configuration values leniently by turning a JSON member into text and parsing that text
 * strictly. The number members go through `Member`, `TextForm` and then a parser, while booleans
 * must have the right JSON type. A failed read gives no value instead of a default, so the caller
 * decides what to fall back on.
 */
#include "config/ConfigJson.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "engine/platform/NumberChars.hpp"
#include "engine/platform/Text.hpp"

namespace ZQConfigsParser {
namespace {}  // namespace

const ZQUtils::JsonArray& ConfigJson::Elements(const Value& v) {
  // Static, so the returned reference stays valid when the value is no list.
  static const ZQUtils::JsonArray kNone;
  const auto* list = v.GetArray();
  return list != nullptr ? *list : kNone;
}

std::string ConfigJson::TextForm(const Value& v) {
  if (const auto text = v.GetString()) return std::string(*text);
  if (const auto* number = v.GetNumber()) return ZQUtils::ZQJSON::NumberText(*number);
  if (const auto* flag = v.GetBool()) return *flag ? "True" : "False";
  // A list or table that cannot be encoded becomes the empty text, the same as none.
  if (v.IsArray() || v.IsObject()) return ZQUtils::ZQJSON::JsonEncode(v).value_or(std::string());
  return {};
}

std::optional<std::int32_t> ConfigJson::ParseInt32(std::string_view text) {
  text = engine::Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    // The sign is removed by hand because `from_chars` refuses a plus. The unsigned parse then
    // refuses a second sign, so "+-5" gives nothing.
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  std::uint64_t magnitude = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  // The whole text must be used up: "12a" and "12.5" give nothing, not 12.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // The negative side reaches one further: "-2147483648" is accepted, "2147483648" is not.
  const std::uint64_t limit = negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
  if (magnitude > limit) return std::nullopt;
  // Negated in 64 bits, since 2147483648 does not fit in 32 signed bits.
  return negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                  : static_cast<std::int32_t>(magnitude);
}

std::optional<float> ConfigJson::ParseFloat(std::string_view text) {
  text = engine::Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // A second sign, "inf", "nan" and hexadecimal forms are not numbers of the files.
  if (text.empty() ||
      !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.'))
    return std::nullopt;
  float value = 0;
  const auto [end, error] = engine::FloatFromChars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return negative ? -value : value;
}

std::optional<std::int32_t> ConfigJson::Int32Member(const Value& object, std::string_view key) {
  const auto* value = Member(object, key);
  if (value == nullptr) return std::nullopt;
  // A JSON null becomes the empty text and true becomes "True", so both give nothing.
  return ParseInt32(TextForm(*value));
}

std::optional<float> ConfigJson::FloatMember(const Value& object, std::string_view key) {
  const auto* value = Member(object, key);
  if (value == nullptr) return std::nullopt;
  return ParseFloat(TextForm(*value));
}

std::optional<bool> ConfigJson::BoolMember(const Value& object, std::string_view key) {
  const auto* value = Member(object, key);
  // No text form here: the text "true" or the number 1 gives nothing.
  if (value == nullptr || !value->IsBool()) return std::nullopt;
  return value->AsBool();
}

std::optional<std::vector<std::string>> ConfigJson::TextsMember(const Value& object,
                                                                std::string_view key) {
  const auto* value = Member(object, key);
  // A missing member gives nothing, but an empty list gives an empty vector.
  if (value == nullptr || !value->IsArray()) return std::nullopt;
  std::vector<std::string> texts;
  for (const auto& element : Elements(*value)) texts.push_back(TextForm(element));
  return texts;
}

}  // namespace ZQConfigsParser
