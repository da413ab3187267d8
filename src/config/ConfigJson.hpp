#pragma once
// The loose reads the configuration parsers make on decoded JSON: members by key, and the
// "text form, then parse" rule the files use for numbers (so 12 and "12" both give 12).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/ZQJSON.hpp"

namespace ZQConfigsParser {

class ConfigJson {
 public:
  using Value = ZQUtils::JsonValue;

  /// Decodes with the framework's codec; none for text it cannot read.
  static Value Decode(const std::string& text) {
    return ZQUtils::ZQJSON::JsonDecode(std::string_view(text));
  }

  /// Member `key` of a table, or null (also when `object` is no table). Transient.
  static const Value* Member(const Value& object, std::string_view key) { return object.Find(key); }
  static bool IsObject(const Value& v) { return v.IsObject(); }
  static bool IsArray(const Value& v) { return v.IsArray(); }
  static bool IsString(const Value& v) { return v.IsString(); }
  static bool IsBool(const Value& v) { return v.IsBool(); }
  static std::string AsString(const Value& v) { return v.AsString(); }
  static bool AsBool(const Value& v) { return v.AsBool(); }
  /// Elements of a list; empty for any other value.
  static const ZQUtils::JsonArray& Elements(const Value& v);

  /// The value as text: a text as is, a number as the codec writes it, "True"/"False", the
  /// empty text for none, and JSON text for lists and tables.
  static std::string TextForm(const Value& v);

  /// Whole number in 32 bits from the member's text form (white space and a sign allowed);
  /// nothing when the member is missing or its text is no such number.
  static std::optional<std::int32_t> Int32Member(const Value& object, std::string_view key);
  /// Single-precision number from the member's text form; nothing when missing or not a number.
  [[nodiscard]] static std::optional<float> FloatMember(const Value& object, std::string_view key);
  /// The member when it is a JSON boolean.
  [[nodiscard]] static std::optional<bool> BoolMember(const Value& object, std::string_view key);
  /// Text forms of the member's elements when it is a list.
  static std::optional<std::vector<std::string>> TextsMember(const Value& object,
                                                             std::string_view key);

  /// The parses behind Int32Member and FloatMember, for texts.
  static std::optional<std::int32_t> ParseInt32(std::string_view text);
  [[nodiscard]] static std::optional<float> ParseFloat(std::string_view text);
};

}  // namespace ZQConfigsParser
