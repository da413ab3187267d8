/*
 * Pins down what ZQJSON accepts and writes: which texts decode and what comes back on failure, the
 * exact text of encoded values and numbers, and the layout FormatJson gives. Many tests are tables
 * run through one loop, so a new case is usually one more row. Decoding reports through a success
 * flag beside the returned value, while encoding returns an optional that is empty when a number
 * is not finite. Dump and PrintTo turn values into text for failure messages.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "util/ZQJSON.hpp"

namespace {

using ZQUtils::JsonArray;
using ZQUtils::JsonKind;
using ZQUtils::JsonObject;
using ZQUtils::JsonValue;
using ZQUtils::ZQJSON;

// One row of the decode table. The returned value is compared with expected even when success is
// false, because a failed decode still returns something definite that callers may see.
struct DecodeCase {
  std::string name;
  std::string json;
  bool success;
  JsonValue expected;
};

// A value holding a non-finite number has no encoded text, so a placeholder keeps the failure
// message printable instead of dereferencing an empty optional.
std::string Dump(const JsonValue& value) {
  auto text = ZQJSON::JsonEncode(value);
  return text ? *text : "<not encodable>";
}

}  // namespace

namespace ZQUtils {
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// JsonValue. That is why the unnamed namespace is closed before it and opened again after it.
void PrintTo(const JsonValue& value, std::ostream* out) { *out << Dump(value); }
}  // namespace ZQUtils

namespace {

TEST(ZQJSONDecodeTest, Table) {
  // A malformed number falls back to 0 only at the top level: 1.2.3 alone gives false and 0, while
  // [1.2.3] gives false and null because the failure discards the list around it. Text after a
  // complete top-level value is ignored, yet a container that is never closed fails as a whole.
  const std::vector<DecodeCase> cases = {
      // Plain JSON.
      {"object", R"({"a":1,"b":[true,false,null],"c":"x"})", true,
       JsonObject{{"a", 1}, {"b", JsonArray{true, false, nullptr}}, {"c", "x"}}},
      {"blanks everywhere", " \t\r\n{ \"a\" : [ 1 , 2 ] }\n", true,
       JsonObject{{"a", JsonArray{1, 2}}}},
      {"empty containers", R"({"o":{},"l":[]})", true,
       JsonObject{{"o", JsonObject{}}, {"l", JsonArray{}}}},
      {"top-level string", R"("text")", true, "text"},
      {"top-level null", "null", true, nullptr},
      // Leniencies.
      {"doubled and trailing commas", R"({"a":1,,"b":2,})", true, JsonObject{{"a", 1}, {"b", 2}}},
      {"missing comma in object", R"({"a":1 "b":2})", true, JsonObject{{"a", 1}, {"b", 2}}},
      {"missing comma in list", R"(["x" 1])", true, JsonArray{"x", 1}},
      {"leading commas in list", "[,,1,]", true, JsonArray{1}},
      {"repeated key keeps last value", R"({"a":1,"b":2,"a":3})", true,
       JsonObject{{"a", 3}, {"b", 2}}},
      {"trailing text ignored", R"({"a":1} trailing {)", true, JsonObject{{"a", 1}}},
      {"word followed by letters", "truex", true, true},
      {"key opened by another character", R"({1":2})", true, JsonObject{{"", 2}}},
      {"raw control characters kept", "\"a\tb\x01\"", true, "a\tb\x01"},
      {"utf-8 passes through", "\"d\xC3\xA9j\xC3\xA0\"", true, "d\xC3\xA9j\xC3\xA0"},
      // Escapes.
      {"simple escapes", R"("\"\\\/\b\f\n\r\t")", true, "\"\\/\b\f\n\r\t"},
      {"unicode escape", R"("\u0041\u00e9")", true, "A\xC3\xA9"},
      {"surrogate pair", R"("\ud83d\ude00")", true, "\xF0\x9F\x98\x80"},
      {"lone surrogate", R"("\ud83dx")", true, "\xEF\xBF\xBDx"},
      {"blanks around hex digits", R"("\u 41 ")", true, "A"},
      {"unknown escape contributes nothing", R"("a\qb")", true, "ab"},
      // Numbers.
      {"exponent", "1.5e3", true, 1500},
      {"negative fraction", "[-0.25, 1E-2, 2e+2]", true, JsonArray{-0.25, 0.01, 200}},
      {"leading zeros", "007", true, 7},
      {"point without fraction", "[1.]", true, JsonArray{1}},
      {"trailing sign", "[5-]", true, JsonArray{-5}},
      {"underflow is zero", "1e-400", true, 0},
      {"number then word", "[1true]", true, JsonArray{1, true}},
      // Failures and their fallback.
      {"empty text", "", false, nullptr},
      {"blank text", " \n\t", false, nullptr},
      {"plus sign is no number token", "+5", false, nullptr},
      {"two points", "1.2.3", false, 0},
      {"two points in a list", "[1.2.3]", false, nullptr},
      {"lone minus", "-", false, 0},
      {"exponent without digits", "1e", false, 0},
      {"overflow", "1e400", false, 0},
      {"words are case-sensitive", "True", false, nullptr},
      {"unquoted key", "{a:1}", false, nullptr},
      {"missing colon", R"({"a" 1})", false, nullptr},
      {"unclosed object", R"({"a":1)", false, nullptr},
      {"unclosed list", "[1,2", false, nullptr},
      {"unclosed string", R"("abc)", false, nullptr},
      {"backslash at the end", "\"abc\\", false, nullptr},
      {"short unicode escape", R"("\u41")", false, nullptr},
      {"non-hex unicode escape", R"("\uZZZZ")", false, ""},
      {"non-hex escape in a key", R"({"\uZZZZ":1})", false, nullptr},
      {"lone closing bracket", "]", false, nullptr},
      {"bad value in object", R"({"a":})", false, nullptr},
  };
  for (const auto& c : cases) {
    // Starts as the opposite of what is expected, so a decode that never sets the flag fails the
    // check.
    bool success = !c.success;
    const JsonValue value = ZQJSON::JsonDecode(c.json, success);
    EXPECT_EQ(success, c.success) << c.name;
    EXPECT_EQ(value, c.expected) << c.name << ": got " << Dump(value);
  }
}

// An absent text is not the same as an empty one: nullopt succeeds with none, whereas the empty
// text in the table above fails.
TEST(ZQJSONDecodeTest, NoneInputSucceedsWithNone) {
  bool success = false;
  EXPECT_TRUE(ZQJSON::JsonDecode(std::nullopt, success).IsNone());
  EXPECT_TRUE(success);
  EXPECT_TRUE(ZQJSON::JsonDecode(std::nullopt).IsNone());
}

TEST(ZQJSONDecodeTest, NegativeZeroAndTypedReads) {
  const JsonValue value = ZQJSON::JsonDecode(R"({"n":-0,"s":"t","b":true,"l":[1]})");
  ASSERT_TRUE(value.IsObject());
  // The sign bit of -0 has to survive decoding. The default of 1 is positive, so a member not read
  // as a number would fail here too.
  EXPECT_TRUE(std::signbit(value.Find("n")->AsNumber(1)));
  EXPECT_EQ(value.Find("s")->AsString(), "t");
  // A typed read does not convert: asking a text for a number gives the caller's default, 7.
  EXPECT_EQ(value.Find("s")->AsNumber(7), 7);
  EXPECT_TRUE(value.Find("b")->AsBool());
  EXPECT_EQ(value.Find("l")->GetArray()->size(), 1u);
  EXPECT_EQ(value.Find("missing"), nullptr);
  // Find on a list gives a null pointer, just like a missing key in a table, so a chained lookup
  // has to test the pointer at each step unless the key is known to exist.
  EXPECT_EQ(value.Find("l")->Find("x"), nullptr);
}

TEST(ZQJSONDecodeTest, DeepNestingFailsCleanly) {
  // Both forms open 100000 levels, one through lists and one through table values, and the decoder
  // must report failure rather than run out of stack.
  for (const char* open : {"[", "{\"k\":"}) {
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += open;
    bool success = true;
    EXPECT_TRUE(ZQJSON::JsonDecode(deep, success).IsNone());
    EXPECT_FALSE(success);
  }
  // The limit is inclusive: exactly MAX_DEPTH nested lists still decode.
  std::string allowed(ZQJSON::MAX_DEPTH, '[');
  allowed += std::string(ZQJSON::MAX_DEPTH, ']');
  bool success = false;
  EXPECT_TRUE(ZQJSON::JsonDecode(allowed, success).IsArray());
  EXPECT_TRUE(success);
}

TEST(ZQJSONDecodeTest, LargeTableKeepsOrderAndLastValue) {
  std::string json = "{";
  for (int i = 0; i < 200; ++i) json += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  // The second k5 replaces the value of the first without adding a member, so the size stays 200
  // and k5 keeps index 5.
  json += "\"k5\":\"again\"}";
  const JsonValue value = ZQJSON::JsonDecode(json);
  const JsonObject* table = value.GetObject();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->size(), 200u);
  EXPECT_EQ(table->members()[5].key, "k5");
  EXPECT_EQ(table->Find("k5")->AsString(), "again");
  EXPECT_EQ(table->Find("k199")->AsNumber(), 199);
  // Removing the first member from a copy must leave the last one findable; a lookup relying on
  // outdated positions would go wrong here.
  JsonObject copy = *table;
  EXPECT_TRUE(copy.Erase("k0"));
  EXPECT_EQ(copy.Find("k199")->AsNumber(), 199);
  EXPECT_EQ(copy.Find("k0"), nullptr);
}

// As an example of the rounding, 9007199254740993 is 2^53 + 1, which no double can hold. It lies
// halfway between two doubles and goes to the even one, 9007199254740992.
TEST(ZQJSONDecodeTest, PlainNumbersReadAsTheFullReaderReadsThem) {
  // Around the limits of the direct path: 2^53, 19 and 20 digits, 10^22 and beyond, many
  // fraction digits; each must give the correctly rounded double of its text.
  const std::vector<std::string> texts = {
      "0",
      "-0.0",
      "4.35",
      "0.1",
      "9007199254740992",
      "9007199254740993",
      "1234567890123456789",
      "12345678901234567890",
      "123456789.123456789",
      "0.000000000000000000000123",
      "1e22",
      "1e23",
      "1.5e-22",
      "4.9e-23",
      "8.98846567431158e307",
      "2.2250738585072011e-308",
  };
  for (const auto& text : texts) {
    const bool negative = text.front() == '-';
    double expected = 0;
    // The reference is read from the digits without their sign and negated afterwards, so -0.0
    // expects a negative zero.
    std::from_chars(text.data() + (negative ? 1 : 0), text.data() + text.size(), expected);
    if (negative) expected = -expected;
    bool success = false;
    const JsonValue value = ZQJSON::JsonDecode("[" + text + "]", success);
    ASSERT_TRUE(success) << text;
    // None of the texts means 1, so the default shows as a mismatch if the element is not a
    // number.
    const double decoded = value.GetArray()->at(0).AsNumber(1);
    EXPECT_EQ(decoded, expected) << text;
    // Equality treats 0 and -0 as the same, so the sign needs its own comparison.
    EXPECT_EQ(std::signbit(decoded), std::signbit(expected)) << text;
  }
}

TEST(ZQJSONDecodeTest, LongListsKeepOrderAndFailCleanly) {
  // Lists long enough to leave the decoder's stack, nested in one another and beside tables.
  std::string json = "[";
  JsonArray expected;
  for (int i = 0; i < 1000; ++i) {
    // Ten of the 1000 entries are lists whose 300 commas in a row count as a single separator; the
    // others are small tables.
    if (i % 100 == 0) {
      json += "[" + std::to_string(i) + std::string(300, ',') + "\"x\"],";
      expected.emplace_back(JsonArray{i, "x"});
    } else {
      json += "{\"i\":" + std::to_string(i) + "},";
      expected.emplace_back(JsonObject{{"i", i}});
    }
  }
  bool success = false;
  // json still ends in a comma with the outer list open, so this also relies on trailing commas
  // being accepted.
  EXPECT_EQ(ZQJSON::JsonDecode(json + "]", success), JsonValue(expected));
  EXPECT_TRUE(success);
  // No tail closes the outer list: the first ends the text early, the second is the wrong bracket,
  // and the third leaves an inner list open as well.
  for (const char* tail : {"", "}", "[1,2"}) {
    success = true;
    EXPECT_TRUE(ZQJSON::JsonDecode(json + tail, success).IsNone()) << tail;
    EXPECT_FALSE(success) << tail;
  }
}

TEST(ZQJSONEncodeTest, Escapes) {
  // The argument holds real control characters, while the raw literal below holds the
  // two-character escapes expected for them, together with the surrounding quotes.
  EXPECT_EQ(ZQJSON::JsonEncode("line\nquote\"back\\tab\tcr\rff\fbs\b"),
            R"("line\nquote\"back\\tab\tcr\rff\fbs\b")");
  // Solidus, other control characters and non-ASCII letters are written unchanged.
  EXPECT_EQ(ZQJSON::JsonEncode("a/b\x01\xC3\xA9"), "\"a/b\x01\xC3\xA9\"");
}

TEST(ZQJSONEncodeTest, Containers) {
  const JsonValue value =
      JsonObject{{"a", 1}, {"b", JsonArray{true, nullptr}}, {"c", JsonObject{{"d", "e"}}}};
  // A comma is followed by a blank and a colon is not. Stored or compared texts depend on this
  // exact spacing.
  EXPECT_EQ(ZQJSON::JsonEncode(value), R"({"a":1, "b":[true, null], "c":{"d":"e"}})");
  EXPECT_EQ(ZQJSON::JsonEncode(JsonObject{}), "{}");
  EXPECT_EQ(ZQJSON::JsonEncode(JsonArray{}), "[]");
  EXPECT_EQ(ZQJSON::JsonEncode(JsonValue()), "null");
}

// Numbers are written with the fewest digits that read back as the same double. Plain form reaches
// down to 0.0001, with 0.00001 becoming 1E-05, and 1e15 already takes an exponent, which carries a
// sign and at least two digits.
TEST(ZQJSONEncodeTest, NumberTextForms) {
  struct Case {
    double number;
    std::string text;
  };
  const std::vector<Case> cases = {
      {3, "3"},
      {0.5, "0.5"},
      {-2.75, "-2.75"},
      {0, "0"},
      {-0.0, "-0"},
      {0.1, "0.1"},
      {1.0 / 3, "0.3333333333333333"},
      {0.0001, "0.0001"},
      {0.00001, "1E-05"},
      {123456789012345, "123456789012345"},
      {1e15, "1E+15"},
      {1.5e300, "1.5E+300"},
      {4294967296.0, "4294967296"},
      {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
      {std::numeric_limits<double>::denorm_min(), "5E-324"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ZQJSON::NumberText(c.number), c.text);
    EXPECT_EQ(ZQJSON::JsonEncode(c.number), c.text);
  }
  // Integer arguments are accepted as well, including one beyond the 32-bit range, and come out as
  // whole numbers.
  EXPECT_EQ(ZQJSON::JsonEncode(7u), "7");
  EXPECT_EQ(ZQJSON::JsonEncode(-9000000000LL), "-9000000000");
}

TEST(ZQJSONEncodeTest, ShortDecimalsAndTheirNeighbours) {
  // Decimals of a few digits take a shorter road than other numbers; the text must be the same
  // shortest round-trip form, also one step beside them.
  struct Case {
    double number;
    std::string text;
  };
  // 0.1 + 0.2 is not the double nearest to 0.3, so it needs 17 digits to be told apart from it.
  // The nextafter rows are the direct neighbours of short decimals; a shortcut that rounded them
  // to a few digits would write 0.1 or 1234.56 and lose the difference.
  const std::vector<Case> cases = {
      {0.3, "0.3"},
      {1234.56, "1234.56"},
      {-0.001, "-0.001"},
      {0.00012, "0.00012"},
      {0.0001, "0.0001"},
      {99.99, "99.99"},
      {9.9999999, "9.9999999"},
      {1.00000001, "1.00000001"},
      {123456.7, "123456.7"},
      {0.1 + 0.2, "0.30000000000000004"},
      {std::nextafter(0.1, 1.0), "0.10000000000000002"},
      {std::nextafter(1234.56, 0.0), "1234.5599999999997"},
      {99999999999999.9, "99999999999999.9"},
  };
  for (const auto& c : cases) EXPECT_EQ(ZQJSON::NumberText(c.number), c.text) << c.text;
}

TEST(ZQJSONEncodeTest, NumberFormsAtTheirEdges) {
  // Where the plain form gives way to the exponent, where whole numbers stop being written
  // plain, around 2^53, and fractions of seven digits and more.
  struct Case {
    double number;
    std::string text;
  };
  // Size decides the form, not exactness: 999999999999999.5 stays plain because it is below 1e15,
  // while 9007199254740991, which is 2^53 - 1 and exact, takes an exponent. At the small end, the
  // double just below 0.0001 already switches to E-05.
  const std::vector<Case> cases = {
      {0.000099999, "9.9999E-05"},
      {std::nextafter(0.0001, 0.0), "9.999999999999999E-05"},
      {0.00015, "0.00015"},
      {-0.00001, "-1E-05"},
      {1.5e-7, "1.5E-07"},
      {1e-100, "1E-100"},
      {999999999999999.0, "999999999999999"},
      {999999999999999.5, "999999999999999.5"},
      {-1e15, "-1E+15"},
      {1234560000000.0, "1234560000000"},
      {9007199254740992.0, "9.007199254740992E+15"},
      {9007199254740994.0, "9.007199254740994E+15"},
      {9007199254740991.0, "9.007199254740991E+15"},
      {1e23, "1E+23"},
      {0.1234567, "0.1234567"},
      {0.12345678, "0.12345678"},
      {1.0000001, "1.0000001"},
      {12345678.5, "12345678.5"},
      {-0.0, "-0"},
      {-5e-324, "-5E-324"},
  };
  for (const auto& c : cases) EXPECT_EQ(ZQJSON::NumberText(c.number), c.text) << c.text;
}

TEST(ZQJSONEncodeTest, LargeDocumentsAreWrittenWhole) {
  // A text far longer than the builder starts with, a document larger than a thread keeps the
  // builder's storage for, and a small document after each: every text is complete.
  std::string escapedQuotes;
  for (int i = 0; i < 100000; ++i) escapedQuotes += "\\\"";
  // Each quote becomes two characters, so the element grows from 100000 to 200000 characters
  // between its own quotes.
  EXPECT_EQ(ZQJSON::JsonEncode(JsonArray{1, std::string(100000, '"')}),
            "[1, \"" + escapedQuotes + "\"]");
  // Anything left over from the large text before it would show up in this short one.
  EXPECT_EQ(ZQJSON::JsonEncode(JsonArray{2.5}), "[2.5]");
  JsonArray numbers;
  for (int i = 0; i < 800000; ++i) numbers.push_back(0.25);
  const auto text = ZQJSON::JsonEncode(numbers);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->size(), 800000u * 6);  // "0.25, " each, the last without ", ", and "[]"
  EXPECT_EQ(text->substr(text->size() - 7), ", 0.25]");
  EXPECT_EQ(ZQJSON::JsonEncode(JsonArray{"a"}), R"(["a"])");
}

// One non-finite number at any depth makes the whole document unencodable: the infinity sits in a
// table inside a list, and the result is nullopt rather than a partial text.
TEST(ZQJSONEncodeTest, NonFiniteNumberIsNotEncodable) {
  EXPECT_EQ(ZQJSON::JsonEncode(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
  EXPECT_EQ(
      ZQJSON::JsonEncode(JsonArray{1, JsonObject{{"x", std::numeric_limits<double>::infinity()}}}),
      std::nullopt);
}

TEST(ZQJSONRoundTripTest, DecodeOfEncodeIsIdentity) {
  // The values are ones whose text could easily lose something: numbers that need an exponent,
  // down to the smallest positive double 5e-324, and texts with quotes, a line break, a backslash
  // and a four-byte character.
  const std::vector<JsonValue> values = {
      JsonObject{{"event", "OnInterstitialClosed"},
                 {"value", 1.5},
                 {"ok", true},
                 {"tags", JsonArray{"a", "b\n\"c\""}},
                 {"none", nullptr}},
      JsonArray{0.1, 1e-7, 123456789.125, -1e300, 5e-324},
      "\xF0\x9F\x98\x80 \\ / \t",
  };
  for (const auto& value : values) {
    const auto text = ZQJSON::JsonEncode(value);
    // Stops the test before the optional is dereferenced.
    ASSERT_TRUE(text.has_value());
    bool success = false;
    EXPECT_EQ(ZQJSON::JsonDecode(*text, success), value) << *text;
    EXPECT_TRUE(success);
  }
}

TEST(ZQJSONFormatTest, Indents) {
  // Each level indents by four blanks, and a comma adds one more after the line break. So the
  // first element of the inner list stands after eight blanks and the second after nine. An empty
  // container stays on one line.
  EXPECT_EQ(ZQJSON::FormatJson(R"({"a":1,"b":[1,2],"c":{}})"),
            "{\n"
            "    \"a\": 1,\n"
            "     \"b\": [\n"
            "        1,\n"
            "         2\n"
            "    ],\n"
            "     \"c\": {}\n"
            "}");
}

TEST(ZQJSONFormatTest, QuotedTextIsLeftAlone) {
  // Brackets and colons inside strings do not indent; an escaped quote does not end the string;
  // commas inside strings still gain a blank.
  EXPECT_EQ(ZQJSON::FormatJson(R"(["[x:{",",","q\"]"])"),
            "[\n    \"[x:{\",\n     \", \",\n     \"q\\\"]\"\n]");
  // The string ends in an escaped backslash, so the quote after it does close the string and the
  // comma that follows starts a new line.
  EXPECT_EQ(ZQJSON::FormatJson(R"(["a\\",1])"), "[\n    \"a\\\\\",\n     1\n]");
}

TEST(ZQJSONFormatTest, IncompleteTextDoesNotCrash) {
  // An opening bracket writes its line break and indent at once, without waiting for content. A
  // closing bracket with no opener gets a line break and no indent.
  EXPECT_EQ(ZQJSON::FormatJson("{"), "{\n    ");
  EXPECT_EQ(ZQJSON::FormatJson("}"), "\n}");
  EXPECT_EQ(ZQJSON::FormatJson(""), "");
}

}  // namespace
