#pragma once
// A lenient JSON text codec: text to a tree of loosely typed values and back, and a re-indenter
// for reading. Stateless; safe on any thread.
//
// Leniencies of the decoder: commas are optional and may repeat, text after the first value is
// ignored, an object key may start with any character in place of its opening quote, control
// characters inside strings are kept. Failures never throw: the success flag turns false and the
// result is none (0 for a bad top-level number). Nesting deeper than `MAX_DEPTH` fails the same
// way.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "util/JsonValue.hpp"

namespace ZQUtils {

class ZQJSON {
 public:
  // Token codes.
  static constexpr int TOKEN_NONE = 0;
  static constexpr int TOKEN_CURLY_OPEN = 1;
  static constexpr int TOKEN_CURLY_CLOSE = 2;
  static constexpr int TOKEN_SQUARED_OPEN = 3;
  static constexpr int TOKEN_SQUARED_CLOSE = 4;
  static constexpr int TOKEN_COLON = 5;
  static constexpr int TOKEN_COMMA = 6;
  static constexpr int TOKEN_STRING = 7;
  static constexpr int TOKEN_NUMBER = 8;
  static constexpr int TOKEN_TRUE = 9;
  static constexpr int TOKEN_FALSE = 10;
  static constexpr int TOKEN_NULL = 11;

  /// Deepest nesting of lists and tables the decoder follows; deeper input fails the parse.
  static constexpr int MAX_DEPTH = 512;

  /// Decodes `json` (UTF-8); the success flag is not reported, so test the result's kind.
  static JsonValue JsonDecode(std::optional<std::string_view> json);
  /// Decodes `json`; `success` tells whether the parse succeeded. None input gives none with
  /// `success` true; empty or blank text gives none with `success` false.
  static JsonValue JsonDecode(std::optional<std::string_view> json, bool& success);

  /// Encodes a value tree; none when a value cannot be encoded (a non-finite number).
  [[nodiscard]] static std::optional<std::string> JsonEncode(const JsonValue& json);

  /// Re-indents JSON text, four blanks per level, a line break after each comma and opening
  /// bracket. Meant for complete JSON.
  static std::string FormatJson(std::string_view jsonString);

  /// Text form of a number as the encoder writes it: shortest round-trip digits, "3", "0.5",
  /// "1E+15", "1E-05".
  static std::string NumberText(double number);

 private:
  /// Initial capacity, in characters, of the text builders (not a limit).
  static constexpr std::size_t BUILDER_CAPACITY = 2000;
  /// One indentation level of `FormatJson`.
  static constexpr std::string_view INDENT_STRING = "    ";

  friend class ZQJSONDecoder;
  friend class ZQJSONEncoder;
};

}  // namespace ZQUtils
