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
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

namespace ZQUtils {

class JsonValue;
struct JsonMember;

/// List of values, in order.
using JsonArray = std::vector<JsonValue>;

/// Key-value table with text keys. Keeps insertion order; setting an existing key replaces its
/// value in place, so a repeated key in a document keeps the last value at the first position.
class JsonObject {
 public:
  // Special members are defined below, once `JsonMember` is complete.
  JsonObject();
  JsonObject(std::initializer_list<JsonMember> members);
  JsonObject(const JsonObject& other);
  JsonObject(JsonObject&& other) noexcept;
  JsonObject& operator=(const JsonObject& other);
  JsonObject& operator=(JsonObject&& other) noexcept;
  ~JsonObject();

  std::size_t size() const;
  bool empty() const;
  /// Members in insertion order.
  std::vector<JsonMember>::const_iterator begin() const;
  std::vector<JsonMember>::const_iterator end() const;
  const std::vector<JsonMember>& members() const;

  /// The value of `key`, or null. Transient: invalidated by the next change of the table.
  const JsonValue* Find(std::string_view key) const;
  JsonValue* Find(std::string_view key);
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }
  /// Sets `key` to `value`: replaces an existing value, else appends.
  void Set(std::string key, JsonValue value);
  /// Removes `key`; false when it was absent.
  bool Erase(std::string_view key);
  void Clear();

  friend bool operator==(const JsonObject& a, const JsonObject& b);

 private:
  friend class ZQJSONDecoder;
  using Index = std::unordered_map<std::string, std::size_t>;

  /// Takes members whose keys are already unique, and their index when the table is large.
  JsonObject(std::vector<JsonMember>&& uniqueMembers, std::unique_ptr<Index> index);
  void Reindex();

  std::vector<JsonMember> members_;
  /// Key -> position, made only for large tables so that lookups stay cheap.
  std::unique_ptr<Index> index_;
};

/// Kind of a decoded value.
enum class JsonKind { None = 0, Bool, Number, String, Array, Object };

/// A decoded value: none, boolean, double, text, list or key-value table.
class JsonValue {
 public:
  using Variant = std::variant<std::monostate, bool, double, std::string, JsonArray, JsonObject>;

  /// None.
  JsonValue() = default;
  JsonValue(std::nullptr_t) {}
  JsonValue(bool value) : value_(value) {}
  /// Any integer or floating-point number, stored as a double.
  template <class T>
  requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) JsonValue(T number)
      : value_(static_cast<double>(number)) {}
  JsonValue(const char* text) : value_(std::string(text)) {}
  JsonValue(std::string_view text) : value_(std::string(text)) {}
  JsonValue(std::string text) : value_(std::move(text)) {}
  JsonValue(JsonArray list) : value_(std::move(list)) {}
  JsonValue(JsonObject table) : value_(std::move(table)) {}

  JsonKind kind() const { return static_cast<JsonKind>(value_.index()); }
  bool IsNone() const { return kind() == JsonKind::None; }
  bool IsBool() const { return kind() == JsonKind::Bool; }
  bool IsNumber() const { return kind() == JsonKind::Number; }
  bool IsString() const { return kind() == JsonKind::String; }
  bool IsArray() const { return kind() == JsonKind::Array; }
  bool IsObject() const { return kind() == JsonKind::Object; }

  /// Typed reads: null when the value is of another kind. Transient pointers.
  const bool* GetBool() const { return std::get_if<bool>(&value_); }
  const double* GetNumber() const { return std::get_if<double>(&value_); }
  const std::string* GetString() const { return std::get_if<std::string>(&value_); }
  const JsonArray* GetArray() const { return std::get_if<JsonArray>(&value_); }
  const JsonObject* GetObject() const { return std::get_if<JsonObject>(&value_); }
  std::string* GetString() { return std::get_if<std::string>(&value_); }
  JsonArray* GetArray() { return std::get_if<JsonArray>(&value_); }
  JsonObject* GetObject() { return std::get_if<JsonObject>(&value_); }

  /// Typed reads with a fallback for values of another kind.
  bool AsBool(bool fallback = false) const;
  double AsNumber(double fallback = 0) const;
  std::string AsString(std::string_view fallback = {}) const;

  /// Member `key` of a table, or null (also for values that are not tables).
  const JsonValue* Find(std::string_view key) const;

  const Variant& variant() const { return value_; }
  Variant& variant() { return value_; }

  friend bool operator==(const JsonValue& a, const JsonValue& b) { return a.value_ == b.value_; }

 private:
  Variant value_;
};

/// One entry of a table.
struct JsonMember {
  std::string key;
  JsonValue value;
  friend bool operator==(const JsonMember&, const JsonMember&) = default;
};

inline JsonObject::JsonObject() = default;
inline JsonObject::JsonObject(const JsonObject& other)
    : members_(other.members_),
      index_(other.index_ ? std::make_unique<Index>(*other.index_) : nullptr) {}
inline JsonObject::JsonObject(JsonObject&& other) noexcept = default;
inline JsonObject& JsonObject::operator=(const JsonObject& other) {
  if (this != &other) *this = JsonObject(other);
  return *this;
}
inline JsonObject& JsonObject::operator=(JsonObject&& other) noexcept = default;
inline JsonObject::~JsonObject() = default;
inline std::size_t JsonObject::size() const { return members_.size(); }
inline bool JsonObject::empty() const { return members_.empty(); }
inline const std::vector<JsonMember>& JsonObject::members() const { return members_; }
inline std::vector<JsonMember>::const_iterator JsonObject::begin() const {
  return members_.begin();
}
inline std::vector<JsonMember>::const_iterator JsonObject::end() const { return members_.end(); }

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

  /// Deepest nesting of lists and tables the decoder follows; deeper input fails the parse
  /// instead of exhausting the stack.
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
