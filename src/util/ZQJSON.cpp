#include "util/ZQJSON.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/platform/NumberChars.hpp"
#include "engine/platform/ShortestDecimal.hpp"

namespace ZQUtils {

// --- Decoding -----------------------------------------------------------------------------------

namespace {

void AppendUtf8(std::string& out, std::uint32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

constexpr std::uint32_t kReplacementCharacter = 0xFFFD;

bool IsHighSurrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

/// White space that the hexadecimal reading of a \u escape tolerates around its digits.
bool IsNumberWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/// Reads four characters as a hexadecimal number; blanks may surround the digits.
bool ParseHex4(const char* text, std::uint32_t& value) {
  int first = 0;
  int last = 4;
  while (first < last && IsNumberWhite(text[first])) ++first;
  while (last > first && IsNumberWhite(text[last - 1])) --last;
  if (first == last) return false;
  value = 0;
  for (int i = first; i < last; ++i) {
    const int digit = HexDigit(text[i]);
    if (digit < 0) return false;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return true;
}

/// Whether at least `wanted` UTF-16 text units are encoded in [p, end).
bool HasTextUnits(const char* p, const char* end, int wanted) {
  int units = 0;
  while (p < end && units < wanted) {
    const auto lead = static_cast<unsigned char>(*p);
    int length = 1;
    if (lead >= 0xF0 && lead <= 0xF7) {
      length = 4;
      units += 2;
    } else {
      if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
      } else if (lead >= 0xC0 && lead <= 0xDF) {
        length = 2;
      }
      units += 1;
    }
    p += std::min<std::ptrdiff_t>(length, end - p);
  }
  return units >= wanted;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsNumberChar(char c) {
  return IsDigit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

/// Reads a number the way a lenient number reader with every style allowed does: an optional
/// leading or trailing sign, digits with an optional decimal point, an optional exponent.
bool ParseNumberText(std::string_view text, double& result) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  bool negative = false;
  bool leadingSign = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    leadingSign = true;
    ++i;
  }
  const std::size_t start = i;
  std::size_t digits = 0;
  long long pointExponent = 0;  // decimal exponent of the first significant digit, roughly
  bool seenSignificant = false;
  long long integerDigitsAfterSignificant = 0;
  while (i < n && IsDigit(text[i])) {
    if (text[i] != '0') seenSignificant = true;
    if (seenSignificant) ++integerDigitsAfterSignificant;
    ++digits;
    ++i;
  }
  long long leadingFractionZeros = 0;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && IsDigit(text[i])) {
      if (!seenSignificant) {
        if (text[i] != '0') {
          seenSignificant = true;
        } else {
          ++leadingFractionZeros;
        }
      }
      ++digits;
      ++i;
    }
  }
  if (digits == 0) return false;
  long long exponent = 0;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool exponentNegative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
      exponentNegative = text[i] == '-';
      ++i;
    }
    const std::size_t exponentStart = i;
    while (i < n && IsDigit(text[i])) {
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (text[i] - '0');
      ++i;
    }
    if (i == exponentStart) return false;
    if (exponentNegative) exponent = -exponent;
  }
  const std::size_t bodyEnd = i;
  if (i < n && (text[i] == '+' || text[i] == '-') && !leadingSign) {
    negative = text[i] == '-';
    ++i;
  }
  if (i != n) return false;

  double value = 0;
  const char* first = text.data() + start;
  const char* last = text.data() + bodyEnd;
  const auto [end, error] = engine::DoubleFromChars(first, last, value);
  if (end != last) return false;
  if (error == std::errc::result_out_of_range) {
    pointExponent = integerDigitsAfterSignificant > 0 ? integerDigitsAfterSignificant - 1
                                                      : -(leadingFractionZeros + 1);
    if (pointExponent + exponent >= 0) return false;  // too large for a double
    value = 0;                                        // too small: rounds to zero
  } else if (error != std::errc()) {
    return false;
  }
  result = negative ? -value : value;
  return true;
}

/// 10^0 to 10^22, the powers of ten a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kLargestExactPower = 22;
/// Integers up to 2^53 are exact in a double.
constexpr std::uint64_t kLargestExactInteger = std::uint64_t{1} << 53;

/// Reads the common plain forms, [-]digits[.digits][(e|E)[+|-]digits], when the digits and the
/// power of ten are both exact in a double: one multiplication or division then rounds
/// correctly, so the value is the one the full reader gives. Returns the end of the number, or
/// null when the full reader must decide (other forms, trailing signs, too many digits).
const char* ParsePlainNumber(const char* p, const char* end, double& result) {
  const bool negative = p < end && *p == '-';
  if (negative) ++p;
  std::uint64_t mantissa = 0;
  int digits = 0;
  const char* integerStart = p;
  while (p < end && IsDigit(*p)) {
    mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
    ++digits;
    ++p;
  }
  if (p == integerStart) return nullptr;
  int exponent = 0;
  if (p < end && *p == '.') {
    ++p;
    const char* fractionStart = p;
    while (p < end && IsDigit(*p)) {
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
      ++digits;
      ++p;
    }
    exponent = -static_cast<int>(p - fractionStart);
  }
  // 19 digits cannot overflow the mantissa.
  if (digits > 19 || mantissa > kLargestExactInteger) return nullptr;
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    const bool exponentNegative = p < end && *p == '-';
    if (p < end && (*p == '+' || *p == '-')) ++p;
    const char* exponentStart = p;
    int written = 0;
    while (p < end && IsDigit(*p) && p - exponentStart < 4) written = written * 10 + (*p++ - '0');
    if (p == exponentStart) return nullptr;
    exponent += exponentNegative ? -written : written;
  }
  if (p < end && IsNumberChar(*p)) return nullptr;
  if (exponent < -kLargestExactPower || exponent > kLargestExactPower) return nullptr;
  double value = static_cast<double>(mantissa);
  if (exponent < 0) {
    value /= kExactPowersOfTen[-exponent];
  } else {
    value *= kExactPowersOfTen[exponent];
  }
  result = negative ? -value : value;
  return p;
}

/// The first quote or backslash in [p, end), or `end`: eight characters at a time where the
/// machine keeps the first of them in the lowest byte of a word, one at a time elsewhere.
const char* FindQuoteOrBackslash(const char* p, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    while (end - p >= 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, p, sizeof word);
      // A byte becomes zero where it matches; the lowest high bit marked is the first zero
      // byte (marks can be wrong only above a true zero, from its borrow).
      const std::uint64_t quotes = word ^ (kOnes * '"');
      const std::uint64_t backslashes = word ^ (kOnes * '\\');
      const std::uint64_t marks =
          (((quotes - kOnes) & ~quotes) | ((backslashes - kOnes) & ~backslashes)) & kHighBits;
      if (marks != 0) return p + std::countr_zero(marks) / 8;
      p += 8;
    }
  }
  while (p < end && *p != '"' && *p != '\\') ++p;
  return p;
}

/// Escape letters: the character an escape letter stands for, 0 for letters that are no escape.
constexpr char EscapedCharacter(char letter) {
  switch (letter) {
    case '"':
    case '\\':
    case '/':
      return letter;
    case 'b':
      return '\b';
    case 'f':
      return '\f';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    default:
      return 0;
  }
}

/// Stack entries a thread's decodes start with, and the most they keep between decodes.
constexpr std::size_t kScratchEntries = 64;
constexpr std::size_t kKeptScratchEntries = 1024;
/// Capacity, in characters, of the escaped-string builder kept between decodes.
constexpr std::size_t kKeptBuilderCapacity = std::size_t{64} * 1024;

/// The token each character starts on its own, TOKEN_NONE for the others (the words true,
/// false and null among them).
constexpr auto kCharTokens = [] {
  std::array<std::uint8_t, 256> tokens{};
  tokens['{'] = ZQJSON::TOKEN_CURLY_OPEN;
  tokens['}'] = ZQJSON::TOKEN_CURLY_CLOSE;
  tokens['['] = ZQJSON::TOKEN_SQUARED_OPEN;
  tokens[']'] = ZQJSON::TOKEN_SQUARED_CLOSE;
  tokens[','] = ZQJSON::TOKEN_COMMA;
  tokens['"'] = ZQJSON::TOKEN_STRING;
  tokens[':'] = ZQJSON::TOKEN_COLON;
  tokens['-'] = ZQJSON::TOKEN_NUMBER;
  for (unsigned char digit = '0'; digit <= '9'; ++digit) tokens[digit] = ZQJSON::TOKEN_NUMBER;
  return tokens;
}();

}  // namespace

namespace json_detail {

/// The entries of the open lists or tables of a decode, innermost last. A closing container
/// relocates its entries into its block and forgets their slots, so that they are neither
/// moved out one by one nor destroyed.
template <class Entry>
class EntryStack {
 public:
  explicit EntryStack(std::size_t capacity) { Allocate(capacity); }
  EntryStack(const EntryStack&) = delete;
  EntryStack& operator=(const EntryStack&) = delete;
  ~EntryStack() {
    DestroyFrom(0);
    ::operator delete(static_cast<void*>(entries_));
  }

  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  Entry* at(std::size_t i) { return entries_ + i; }

  template <class... Args>
  void Push(Args&&... args) {
    if (size_ == capacity_) Grow();
    ::new (static_cast<void*>(entries_ + size_)) Entry(std::forward<Args>(args)...);
    ++size_;
  }
  /// Drops the slots from `base` on, whose entries were relocated elsewhere.
  void Forget(std::size_t base) { size_ = base; }
  /// Destroys the entries from `base` on.
  void DestroyFrom(std::size_t base) noexcept {
    for (std::size_t i = base; i < size_; ++i) entries_[i].~Entry();
    size_ = base;
  }
  /// Empties the stack and gives it storage for `capacity` entries.
  void Reset(std::size_t capacity) {
    DestroyFrom(0);
    ::operator delete(static_cast<void*>(entries_));
    entries_ = nullptr;
    capacity_ = 0;
    Allocate(capacity);
  }

 private:
  void Allocate(std::size_t capacity) {
    entries_ = static_cast<Entry*>(::operator new(capacity * sizeof(Entry)));
    capacity_ = capacity;
  }
  void Grow() {
    Entry* old = entries_;
    Allocate(capacity_ * 2);
    json_detail::Relocate(entries_, old, size_);
    ::operator delete(static_cast<void*>(old));
  }

  Entry* entries_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace json_detail

namespace {

/// Defined after the decoder, whose open containers it keeps.
struct DecoderScratch;

}  // namespace

/// One decode: the input, the current index and the success flag.
class ZQJSONDecoder {
 public:
  ZQJSONDecoder(std::string_view json, bool& success, DecoderScratch& scratch);

  /// A list or table being read: whether it is a table, where its entries start on their
  /// stack, and for a table, the key whose value is being read and, past
  /// `JsonObject::kIndexThreshold` members, the index of its keys.
  struct OpenContainer {
    bool table = false;
    std::size_t base = 0;
    JsonText key;
    std::unique_ptr<JsonObject::Index> keys;
  };

  JsonValue ParseValue() {
    const int token = LookAhead();
    return OpensContainer(token) ? ParseContainer(token) : ParseScalarAt(token);
  }

 private:
  /// What a string read yields: text (maybe after a failure), or none.
  enum class Outcome { Text, None };

  void EatWhitespace() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
  }

  /// The token at the index, after white space. The readers of strings and numbers that the
  /// token leads to start at the index: the white space is skipped here.
  int LookAhead() {
    EatWhitespace();
    if (p_ == end_) return ZQJSON::TOKEN_NONE;
    if (const int token = kCharTokens[static_cast<unsigned char>(*p_)]) return token;
    const std::size_t remaining = static_cast<std::size_t>(end_ - p_);
    if (remaining >= 5 && std::memcmp(p_, "false", 5) == 0) return ZQJSON::TOKEN_FALSE;
    if (remaining >= 4 && std::memcmp(p_, "true", 4) == 0) return ZQJSON::TOKEN_TRUE;
    if (remaining >= 4 && std::memcmp(p_, "null", 4) == 0) return ZQJSON::TOKEN_NULL;
    return ZQJSON::TOKEN_NONE;
  }

  /// Consumes the colon after a key; false when there is none.
  bool TakeColon() {
    EatWhitespace();
    if (p_ == end_ || *p_ != ':') return false;
    ++p_;
    return true;
  }

  /// Reads the scalar that `token`, the token at the index, starts; a token that starts no
  /// value fails the parse.
  JsonValue ParseScalarAt(int token) {
    switch (token) {
      case ZQJSON::TOKEN_STRING: {
        std::string_view text;
        if (ParseString(text) == Outcome::None) return JsonValue();
        return JsonValue(text);
      }
      case ZQJSON::TOKEN_NUMBER:
        return JsonValue(ParseNumber());
      case ZQJSON::TOKEN_TRUE:
        p_ += 4;
        return JsonValue(true);
      case ZQJSON::TOKEN_FALSE:
        p_ += 5;
        return JsonValue(false);
      case ZQJSON::TOKEN_NULL:
        p_ += 4;
        return JsonValue();
      default:
        success_ = false;
        return JsonValue();
    }
  }

  /// Whether `token` opens a list or a table.
  static bool OpensContainer(int token) {
    return token == ZQJSON::TOKEN_CURLY_OPEN || token == ZQJSON::TOKEN_SQUARED_OPEN;
  }

  // The lists and tables are read in one loop, not by recursion: the open ones are kept in
  // `open_`, innermost last, and their members and items are collected on two stacks shared by
  // all levels. Each container is made in one allocation of its final size when it closes.

  /// What reading the innermost container's entries stopped at.
  enum class Step { Opens, Closes, Fails };

  /// Reads the list or table that `token`, the token at the index, opens.
  JsonValue ParseContainer(int token) {
    while (true) {
      // Nesting past the limit fails the parse.
      if (open_.size() == ZQJSON::MAX_DEPTH) return Fail();
      ++p_;  // the "{" or "["
      const bool table = token == ZQJSON::TOKEN_CURLY_OPEN;
      open_.push_back({table, table ? memberStack_.size() : itemStack_.size(), {}, {}});
      while (true) {
        const Step step = open_.back().table ? ReadMembers(token) : ReadItems(token);
        if (step == Step::Opens) break;
        if (step == Step::Fails) return Fail();
        JsonValue made = CloseInnermost();
        if (open_.empty()) return made;
        Store(std::move(made));
      }
    }
  }

  /// Reads members of the innermost table up to its end or the opening of a member's list or
  /// table, which `token` then is; the member's key waits in the table's entry of `open_`.
  Step ReadMembers(int& token) {
    OpenContainer& table = open_.back();
    while (true) {
      switch (LookAhead()) {
        case ZQJSON::TOKEN_COMMA:
          ++p_;
          continue;
        case ZQJSON::TOKEN_NONE:
          return Step::Fails;
        case ZQJSON::TOKEN_CURLY_CLOSE:
          ++p_;
          return Step::Closes;
        default: {
          std::string_view name;
          if (ParseString(name) == Outcome::None || !success_) return Step::Fails;
          // Kept before the value is read: the name may be a view of the builder.
          table.key = JsonText(name);
          if (!TakeColon()) return Step::Fails;
          token = LookAhead();
          if (OpensContainer(token)) return Step::Opens;
          JsonValue value = ParseScalarAt(token);
          if (!success_) return Step::Fails;
          Store(std::move(value));
        }
      }
    }
  }

  /// Reads items of the innermost list up to its end or the opening of an item's list or
  /// table, which `token` then is.
  Step ReadItems(int& token) {
    while (true) {
      token = LookAhead();
      switch (token) {
        case ZQJSON::TOKEN_COMMA:
          ++p_;
          continue;
        case ZQJSON::TOKEN_NONE:
          return Step::Fails;
        case ZQJSON::TOKEN_SQUARED_CLOSE:
          ++p_;
          return Step::Closes;
        default: {
          if (OpensContainer(token)) return Step::Opens;
          JsonValue item = ParseScalarAt(token);
          if (!success_) return Step::Fails;
          itemStack_.Push(std::move(item));
        }
      }
    }
  }

  /// Makes the innermost container of its entries and closes it.
  JsonValue CloseInnermost() {
    OpenContainer& innermost = open_.back();
    const std::size_t base = innermost.base;
    if (innermost.table) {
      JsonValue table(JsonObject(memberStack_.at(base), memberStack_.size() - base,
                                 std::move(innermost.keys), carver_));
      memberStack_.Forget(base);
      open_.pop_back();
      return table;
    }
    JsonValue list(JsonArray(itemStack_.at(base), itemStack_.size() - base, carver_));
    itemStack_.Forget(base);
    open_.pop_back();
    return list;
  }

  /// Adds `value` to the innermost container: as an item of a list, or as the value of a
  /// table's waiting key.
  void Store(JsonValue&& value) {
    OpenContainer& innermost = open_.back();
    if (!innermost.table) {
      itemStack_.Push(std::move(value));
      return;
    }
    const std::size_t base = innermost.base;
    JsonText& key = innermost.key;
    std::unique_ptr<JsonObject::Index>& keys = innermost.keys;
    // A repeated key keeps its first position and takes the last value.
    const std::size_t count = memberStack_.size() - base;
    std::size_t same = count;
    if (keys) {
      same = keys->try_emplace(std::string(key.view()), static_cast<std::uint32_t>(count))
                 .first->second;
    } else {
      for (std::size_t i = 0; i < count; ++i) {
        if (memberStack_.at(base + i)->key.Equals(key)) {
          same = i;
          break;
        }
      }
    }
    if (same != count) {
      memberStack_.at(base + same)->value = std::move(value);
      return;
    }
    memberStack_.Push(std::move(key), std::move(value));
    if (!keys && count + 1 > JsonObject::kIndexThreshold) {
      keys = std::make_unique<JsonObject::Index>();
      keys->reserve((count + 1) * 2);
      for (std::size_t i = 0; i <= count; ++i) {
        keys->emplace(std::string(memberStack_.at(base + i)->key.view()),
                      static_cast<std::uint32_t>(i));
      }
    }
  }

  /// Fails the parse: none, and the open containers dropped with their entries.
  JsonValue Fail() {
    success_ = false;
    open_.clear();
    memberStack_.DestroyFrom(0);
    itemStack_.DestroyFrom(0);
    return JsonValue();
  }

  /// Reads a string into `out`, a view of the input or of the builder that lasts until the next
  /// read. The character at the index, the first non-blank one, is taken as the opening quote,
  /// whatever it is.
  Outcome ParseString(std::string_view& out) {
    if (p_ < end_) ++p_;  // the opening quote
    // Most strings have no escapes: take them in one piece.
    const char* start = p_;
    const char* q = FindQuoteOrBackslash(p_, end_);
    if (q == end_) return Unterminated();
    if (*q == '"') {
      out = std::string_view(start, static_cast<std::size_t>(q - start));
      p_ = q + 1;
      return Outcome::Text;
    }
    std::string& builder = Builder();
    builder.append(start, static_cast<std::size_t>(q - start));
    p_ = q;
    std::uint32_t pendingHigh = 0;
    auto flushPending = [&] {
      if (pendingHigh != 0) {
        AppendUtf8(builder, kReplacementCharacter);
        pendingHigh = 0;
      }
    };
    while (p_ < end_) {
      if (*p_ != '\\') {
        // Plain characters up to the next quote or escape, in one piece.
        const char* run = p_;
        p_ = FindQuoteOrBackslash(p_, end_);
        if (p_ != run) {
          flushPending();
          builder.append(run, static_cast<std::size_t>(p_ - run));
        }
        if (p_ == end_) break;
        if (*p_ == '"') {
          ++p_;
          flushPending();
          out = builder;
          return Outcome::Text;
        }
      }
      ++p_;  // the backslash
      if (p_ == end_) break;
      const char c = *p_++;
      if (c == 'u') {
        if (!HasTextUnits(p_, end_, 4)) {
          success_ = false;
          return Outcome::None;
        }
        std::uint32_t unit = 0;
        if (static_cast<std::size_t>(end_ - p_) < 4 || !ParseHex4(p_, unit)) {
          success_ = false;
          out = {};
          return Outcome::Text;
        }
        p_ += 4;
        if (pendingHigh != 0 && IsLowSurrogate(unit)) {
          AppendUtf8(builder, 0x10000 + ((pendingHigh - 0xD800) << 10) + (unit - 0xDC00));
          pendingHigh = 0;
          continue;
        }
        flushPending();
        if (IsHighSurrogate(unit)) {
          pendingHigh = unit;
        } else {
          AppendUtf8(builder, IsLowSurrogate(unit) ? kReplacementCharacter : unit);
        }
        continue;
      }
      flushPending();
      // An unknown escape contributes nothing.
      if (const char escaped = EscapedCharacter(c)) builder += escaped;
    }
    return Unterminated();
  }

  Outcome Unterminated() {
    p_ = end_;
    success_ = false;
    return Outcome::None;
  }

  /// Reads the number at the index.
  double ParseNumber() {
    double value = 0;
    if (const char* plainEnd = ParsePlainNumber(p_, end_, value)) {
      p_ = plainEnd;
      return value;
    }
    const char* start = p_;
    while (p_ < end_ && IsNumberChar(*p_)) ++p_;
    if (!ParseNumberText(std::string_view(start, static_cast<std::size_t>(p_ - start)), value)) {
      success_ = false;
      return 0;
    }
    return value;
  }

  /// The text builder for strings with escapes.
  std::string& Builder() {
    if (builder_.capacity() < ZQJSON::BUILDER_CAPACITY) builder_.reserve(ZQJSON::BUILDER_CAPACITY);
    builder_.clear();
    return builder_;
  }

  const char* p_;
  const char* end_;
  bool& success_;
  std::string& builder_;
  json_detail::EntryStack<JsonMember>& memberStack_;
  json_detail::EntryStack<JsonValue>& itemStack_;
  std::vector<OpenContainer>& open_;
  json_detail::Carver& carver_;
};

namespace {

/// The stacks and the escaped-string builder of the decodes on one thread. They are kept from
/// one decode to the next, so that a decode does not grow them from nothing, unless a large
/// document left them large.
struct DecoderScratch {
  json_detail::EntryStack<JsonMember> members{kScratchEntries};
  json_detail::EntryStack<JsonValue> items{kScratchEntries};
  std::vector<ZQJSONDecoder::OpenContainer> open;
  std::string builder;
  /// The blocks of decoded lists and tables; its current chunk outlives the decode.
  json_detail::Carver carver;

  /// Lets go of storage beyond what ordinary documents need.
  void Trim() {
    if (members.capacity() > kKeptScratchEntries || items.capacity() > kKeptScratchEntries) {
      members.Reset(kScratchEntries);
      items.Reset(kScratchEntries);
    }
    if (builder.capacity() > kKeptBuilderCapacity) builder = {};
  }
};

}  // namespace

ZQJSONDecoder::ZQJSONDecoder(std::string_view json, bool& success, DecoderScratch& scratch)
    : p_(json.data()),
      end_(json.data() + json.size()),
      success_(success),
      builder_(scratch.builder),
      memberStack_(scratch.members),
      itemStack_(scratch.items),
      open_(scratch.open),
      carver_(scratch.carver) {
  // Entries a decode that threw left behind.
  memberStack_.DestroyFrom(0);
  itemStack_.DestroyFrom(0);
  open_.clear();
}

JsonValue ZQJSON::JsonDecode(std::optional<std::string_view> json) {
  bool success = true;
  return JsonDecode(json, success);
}

JsonValue ZQJSON::JsonDecode(std::optional<std::string_view> json, bool& success) {
  success = true;
  if (!json) return JsonValue();
  thread_local DecoderScratch scratch;
  JsonValue value = ZQJSONDecoder(*json, success, scratch).ParseValue();
  scratch.Trim();
  return value;
}

// --- Encoding -----------------------------------------------------------------------------------

namespace {

/// Room for the longest text of a finite double: a sign, 17 digits, "0.000" or a point and
/// "E+308".
constexpr std::size_t kNumberTextCapacity = 32;

/// 10^0 to 10^19.
constexpr auto kWholePowersOfTen = [] {
  std::array<std::uint64_t, 20> powers{};
  powers[0] = 1;
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}();

/// Decimal digits of a positive `n`: from its length in bits, and one comparison.
int DigitCount(std::uint64_t n) {
  // 1233 / 4096 is log10(2) to within 5e-6, close enough for 64 bits.
  const int bits = 64 - std::countl_zero(n);
  const int guess = (bits * 1233) >> 12;
  return guess + (n >= kWholePowersOfTen[guess] ? 1 : 0);
}

/// "00" to "99", two characters each.
constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

/// Writes the `count` decimal digits of `n` at `out`, two at a time from the last, and returns
/// the end.
char* WriteDigits(char* out, std::uint64_t n, int count) {
  char* p = out + count;
  while (n >= 100) {
    p -= 2;
    std::memcpy(p, &kDigitPairs[2 * (n % 100)], 2);
    n /= 100;
  }
  if (n >= 10) {
    std::memcpy(p - 2, &kDigitPairs[2 * n], 2);
  } else {
    p[-1] = static_cast<char>('0' + n);
  }
  return out + count;
}

/// Writes the text form of a finite `number` at `out` and returns its end: the shortest digits
/// that read back as the number, plain while the decimal exponent lies in -5 < e < 15,
/// otherwise one digit, the rest after a point, and "E+XX"/"E-XX".
char* WriteNumberText(char* out, double number) {
  if (std::signbit(number)) *out++ = '-';
  const double magnitude = std::fabs(number);
  // Integers below 1E+15 are their own shortest digits, and the form writes them plain.
  if (magnitude < 1e15) {
    const auto whole = static_cast<std::int64_t>(magnitude);
    if (static_cast<double>(whole) == magnitude) {
      const auto digits = static_cast<std::uint64_t>(whole);
      return WriteDigits(out, digits, digits == 0 ? 1 : DigitCount(digits));
    }
  }
  const engine::Decimal decimal = engine::ShortestDecimal(magnitude);
  const int count = DigitCount(decimal.significand);
  const int exponent = decimal.exponent + count - 1;
  if (exponent > -5 && exponent < 15) {
    if (exponent < 0) {
      // "0.000ddd"
      *out++ = '0';
      *out++ = '.';
      for (int i = exponent + 1; i < 0; ++i) *out++ = '0';
      return WriteDigits(out, decimal.significand, count);
    }
    // "ddd.ddd" (whole numbers took the road above): the digits one place to the right, then
    // the whole part moved back before the point.
    char* end = WriteDigits(out + 1, decimal.significand, count);
    const int whole = exponent + 1;
    for (int i = 0; i < whole; ++i) out[i] = out[i + 1];
    out[whole] = '.';
    return end;
  }
  // "d.dddE+XX", the same way with one digit before the point.
  char* end = WriteDigits(out + 1, decimal.significand, count);
  out[0] = out[1];
  if (count > 1) {
    out[1] = '.';
  } else {
    end = out + 1;
  }
  *end++ = 'E';
  *end++ = exponent < 0 ? '-' : '+';
  const auto magnitudeOfExponent = static_cast<std::uint64_t>(exponent < 0 ? -exponent : exponent);
  if (magnitudeOfExponent < 100) {
    std::memcpy(end, &kDigitPairs[2 * magnitudeOfExponent], 2);
    return end + 2;
  }
  return WriteDigits(end, magnitudeOfExponent, 3);
}

/// The letter that escapes each byte in encoded text, 0 for bytes written unchanged (other
/// control characters and all non-ASCII bytes included).
constexpr std::array<char, 256> kEscapeLetters = [] {
  std::array<char, 256> letters{};
  letters['\b'] = 'b';
  letters['\t'] = 't';
  letters['\n'] = 'n';
  letters['\f'] = 'f';
  letters['\r'] = 'r';
  letters['"'] = '"';
  letters['\\'] = '\\';
  return letters;
}();

}  // namespace

std::string ZQJSON::NumberText(double number) {
  if (!std::isfinite(number))
    return number != number ? "NaN" : (number > 0 ? "Infinity" : "-Infinity");
  char text[kNumberTextCapacity];
  return std::string(text, static_cast<std::size_t>(WriteNumberText(text, number) - text));
}

namespace {

/// Storage of an encoder kept between a thread's encodes up to which: encoding a document of a
/// few MiB again writes into pages the process already has rather than fresh ones from the
/// system, which the heap would hand back after each encode.
constexpr std::size_t kKeptEncoderStorage = std::size_t{4} << 20;

}  // namespace

/// One encode, written in place into `storage` (grown as needed, never shrunk); the first
/// value that cannot be written stops it.
class ZQJSONEncoder {
 public:
  explicit ZQJSONEncoder(std::string& storage) : storage_(storage) {
    if (storage_.size() < ZQJSON::BUILDER_CAPACITY) storage_.resize(ZQJSON::BUILDER_CAPACITY);
    at_ = storage_.data();
    end_ = at_ + storage_.size();
  }

  bool SerializeValue(const JsonValue& value) {
    // Tested in this order: none, text, table, list, boolean, number.
    switch (value.kind()) {
      case JsonKind::None:
        Put("null", 4);
        return true;
      case JsonKind::String:
        SerializeString(*value.GetString());
        return true;
      case JsonKind::Object:
        return SerializeObject(*value.GetObject());
      case JsonKind::Array:
        return SerializeArray(*value.GetArray());
      case JsonKind::Bool:
        if (*value.GetBool()) {
          Put("true", 4);
        } else {
          Put("false", 5);
        }
        return true;
      case JsonKind::Number:
        return SerializeNumber(*value.GetNumber());
    }
    return false;
  }

  /// A copy of the text written so far.
  std::string Text() const { return std::string(storage_.data(), at_); }

 private:
  bool SerializeObject(const JsonObject& table) {
    Put('{');
    bool first = true;
    for (const auto& member : table) {
      if (!first) Put(", ", 2);
      first = false;
      SerializeString(member.key);
      Put(':');
      if (!SerializeValue(member.value)) return false;
    }
    Put('}');
    return true;
  }

  bool SerializeArray(const JsonArray& list) {
    Put('[');
    bool first = true;
    for (const auto& item : list) {
      if (!first) Put(", ", 2);
      first = false;
      if (!SerializeValue(item)) return false;
    }
    Put(']');
    return true;
  }

  void SerializeString(std::string_view text) {
    Put('"');
    const char* run = text.data();
    const char* const end = run + text.size();
    for (const char* p = run; p < end; ++p) {
      const char letter = kEscapeLetters[static_cast<unsigned char>(*p)];
      if (letter == 0) continue;
      Put(run, static_cast<std::size_t>(p - run));
      const char escape[] = {'\\', letter};
      Put(escape, 2);
      run = p + 1;
    }
    Put(run, static_cast<std::size_t>(end - run));
    Put('"');
  }

  /// A number that has no JSON text (NaN, infinities) cannot be encoded.
  bool SerializeNumber(double number) {
    if (!std::isfinite(number)) return false;
    at_ = WriteNumberText(Room(kNumberTextCapacity), number);
    return true;
  }

  /// The write position, with room for `n` more characters after it.
  char* Room(std::size_t n) {
    if (static_cast<std::size_t>(end_ - at_) < n) Grow(n);
    return at_;
  }

  void Grow(std::size_t n) {
    const auto used = static_cast<std::size_t>(at_ - storage_.data());
    storage_.resize(std::max(storage_.size() * 2, used + n));
    at_ = storage_.data() + used;
    end_ = storage_.data() + storage_.size();
  }

  void Put(char c) {
    *Room(1) = c;
    ++at_;
  }
  void Put(const char* from, std::size_t n) {
    std::memcpy(Room(n), from, n);
    at_ += n;
  }

  std::string& storage_;
  char* at_;
  char* end_;
};

std::optional<std::string> ZQJSON::JsonEncode(const JsonValue& json) {
  thread_local std::string storage;
  std::optional<std::string> text;
  ZQJSONEncoder encoder(storage);
  if (encoder.SerializeValue(json)) text = encoder.Text();
  if (storage.size() > kKeptEncoderStorage) storage = std::string();
  return text;
}

// --- Re-indenting -------------------------------------------------------------------------------

namespace {

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  std::size_t at = 0;
  while (true) {
    const std::size_t found = text.find(from, at);
    if (found == std::string_view::npos) break;
    out.append(text, at, found - at);
    out += to;
    at = found + from.size();
  }
  out.append(text, at);
  return out;
}

}  // namespace

std::string ZQJSON::FormatJson(std::string_view jsonString) {
  // Every comma ends up followed by one blank when it had none or one.
  const std::string json = ReplaceAll(ReplaceAll(jsonString, ",", ", "), ",  ", ", ");
  std::string out;
  out.reserve(std::max(BUILDER_CAPACITY, json.size() * 2));
  int depth = 0;
  bool quoted = false;
  auto newLine = [&] {
    out += '\n';
    for (int i = 0; i < depth; ++i) out += INDENT_STRING;
  };
  // Text that ends in an opening bracket or starts with a closing one is not complete JSON;
  // the missing neighbour counts as any other character and the depth never drops below 0.
  for (std::size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    switch (c) {
      case '"': {
        out += c;
        std::size_t backslashes = 0;
        while (backslashes < i && json[i - 1 - backslashes] == '\\') ++backslashes;
        if (backslashes % 2 == 0) quoted = !quoted;
        break;
      }
      case '{':
      case '[':
        out += c;
        if (!quoted && !(i + 1 < json.size() && (json[i + 1] == ']' || json[i + 1] == '}'))) {
          ++depth;
          newLine();
        }
        break;
      case '}':
      case ']':
        if (!quoted && !(i > 0 && (json[i - 1] == '[' || json[i - 1] == '{'))) {
          depth = std::max(0, depth - 1);
          newLine();
        }
        out += c;
        break;
      case ',':
        out += c;
        if (!quoted) newLine();
        break;
      case ':':
        out += c;
        if (!quoted) out += ' ';
        break;
      default:
        out += c;
        break;
    }
  }
  return out;
}

}  // namespace ZQUtils
