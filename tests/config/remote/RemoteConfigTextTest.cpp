// The texts of the remote configuration without an engine: app_config.json, good and bad, the
// request body's ASCII form, versions by position and the typed reads of parameter nodes.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "config/remote/RemoteConfigText.hpp"
#include "engine/platform/Log.hpp"

namespace {

using Json = RemoteConfigNode;

// Keeps the order in which the errors were logged, so a test can compare the whole list and also
// notice an extra line.
std::vector<std::string> ErrorLines() {
  std::vector<std::string> lines;
  for (const auto& entry : engine::Log::Captured()) {
    if (entry.type == engine::LogType::Error) lines.push_back(entry.message);
  }
  return lines;
}

class RemoteConfigTextTest : public ::testing::Test {
 protected:
  // The captured log is shared by the whole process; resetting it before and after keeps one
  // test's errors out of the next. Echo is off because many cases log errors on purpose.
  void SetUp() override {
    engine::Log::Reset();
    engine::Log::SetEchoToStderr(false);
  }
  void TearDown() override { engine::Log::Reset(); }
};

struct AppConfigCase {
  const char* name;
  const char* text;
  std::vector<std::string> providers;
  std::string options;
  std::string mainDomain;
  // The complete list in logging order; an empty one means that nothing may be logged.
  std::vector<std::string> errors;
};

// When all three parts are missing they are reported in this order: options, reserve domain, main
// domain.
const char* const kNoOptions = "Провайдеры не найдены";
const char* const kNoReserve = "reserve_acs_domain не найден";
const char* const kNoMain = "main_acs_domain не найден";

// A part counts as missing only when it is absent. In OptionsNotAnArray the number 7 is read as
// "7" and a null reserve domain logs nothing, while the options keep their text but give no
// providers. In OptionWithoutProvider each entry still yields a name, "" if it has none, so the
// list stays as long as the array.
const AppConfigCase kAppConfigs[] = {
    {"Good",
     R"({"acs": {"options": [{"provider": "a", "x": 1}, {"provider": "b"}],
        "main_acs_domain": "http://m", "reserve_acs_domain": "http://r"}})",
     {"a", "b"},
     R"([{"provider":"a","x":1},{"provider":"b"}])",
     "http://m",
     {}},
    {"Empty", "", {}, "error", "error", {kNoOptions, kNoReserve, kNoMain}},
    {"NotJson", "{acs: [", {}, "error", "error", {kNoOptions, kNoReserve, kNoMain}},
    {"NotAnObject", "[1, 2, 3]", {}, "error", "error", {kNoOptions, kNoReserve, kNoMain}},
    {"AcsNotAnObject", R"({"acs": "x"})", {}, "error", "error", {kNoOptions, kNoReserve, kNoMain}},
    {"OptionsNotAnArray",
     R"({"acs": {"options": {"provider": "a"}, "main_acs_domain": 7,
        "reserve_acs_domain": null}})",
     {},
     R"({"provider":"a"})",
     "7",
     {}},
    {"OptionWithoutProvider",
     R"({"acs": {"options": [3, {"provider": 5}, {}],
        "main_acs_domain": "m", "reserve_acs_domain": "r"}})",
     {"", "5", ""},
     R"([3,{"provider":5},{}])",
     "m",
     {}},
};

class AppConfigTest : public RemoteConfigTextTest,
                      public ::testing::WithParamInterface<AppConfigCase> {};

TEST_P(AppConfigTest, ReadsWhatIsThereAndLogsWhatIsMissing) {
  const auto& c = GetParam();
  const auto config = RemoteConfigText::ParseAppConfig(c.text);
  EXPECT_EQ(config.providers, c.providers);
  EXPECT_EQ(config.options, c.options);
  EXPECT_EQ(config.mainDomain, c.mainDomain);
  EXPECT_EQ(ErrorLines(), c.errors);
}

INSTANTIATE_TEST_SUITE_P(Texts, AppConfigTest, ::testing::ValuesIn(kAppConfigs),
                         [](const auto& info) { return std::string(info.param.name); });

// The options text is inserted as it stands, without being parsed. In the second call é has two
// bytes, 日 three and the next character four; each becomes one question mark. The stray FF and the
// cut-off C3 add one each, five in all.
TEST_F(RemoteConfigTextTest, RequestBodyIsPlainConcatenationInAscii) {
  EXPECT_EQ(RemoteConfigText::RequestBody("live", "u-1", R"([{"provider":"a"}])"),
            R"({"mode": "live","uid": "u-1", "configs":[{"provider":"a"}]})");
  // One question mark per character beyond ASCII, whatever its length; a stray byte is one.
  EXPECT_EQ(RemoteConfigText::RequestBody("t", "x", "[\"é日\xF0\x9F\x8E\xAF\xFF\xC3\"]"),
            "{\"mode\": \"t\",\"uid\": \"x\", \"configs\":[\"?????\"]}");
}

// Names in the configuration are ignored. The first listed provider, "first", gets "2" from the
// entry called "second", because that entry comes first in the text. A missing version or a
// position past the end gives "".
TEST_F(RemoteConfigTextTest, VersionsAreTakenByPosition) {
  const auto configuration = Json::parse(
      R"({"second": {"version": "2"}, "first": {"version": 1}, "third": {"config": {}}})");
  const auto versions =
      RemoteConfigText::ProviderVersions(configuration, {"first", "second", "third", "fourth"});
  EXPECT_EQ(versions,
            (Tallyo::EventData{{"first", "2"}, {"second", "1"}, {"third", ""}, {"fourth", ""}}));
  EXPECT_EQ(RemoteConfigText::ProviderVersions(Json::parse("[1]"), {"a"}),
            (Tallyo::EventData{{"a", ""}}));
  // The versions are keyed by provider, so a repeated name is refused.
  EXPECT_THROW(RemoteConfigText::ProviderVersions(configuration, {"a", "a"}),
               std::invalid_argument);
}

TEST_F(RemoteConfigTextTest, FindParamNeedsEveryStep) {
  const auto configuration =
      Json::parse(R"({"p": {"config": {"x": 1, "n": null}}, "q": {"config": 3}, "r": 1})");
  ASSERT_NE(RemoteConfigText::FindParam(configuration, "p", "x"), nullptr);
  // A null value still counts as found; nullptr is kept for a parameter that is not there.
  EXPECT_NE(RemoteConfigText::FindParam(configuration, "p", "n"), nullptr);  // present, null
  // In turn: no such parameter, a config that is no object, a provider that is no object, and an
  // unknown provider.
  for (auto [provider, param] : {std::pair{"p", "y"}, {"q", "x"}, {"r", "x"}, {"s", "x"}})
    EXPECT_EQ(RemoteConfigText::FindParam(configuration, provider, param), nullptr) << provider;
  // Text that cannot be parsed gives a node in which nothing is found, so callers need no separate
  // check.
  EXPECT_EQ(RemoteConfigText::FindParam(RemoteConfigText::Parse("garbage"), "p", "x"), nullptr);
}

TEST_F(RemoteConfigTextTest, TypedReadsOfNodes) {
  const int max = std::numeric_limits<int>::max();
  const int min = std::numeric_limits<int>::min();
  struct IntCase {
    const char* json;
    int value;
  };
  // Fractions are cut towards zero, so -3.9 gives -3, and strings are trimmed before being read.
  // Values outside the range of int stop at its limits: 18446744073709551615, the largest unsigned
  // 64-bit number, gives max instead of wrapping to -1.
  for (const auto& c : std::vector<IntCase>{{"12", 12},
                                            {"-3.9", -3},
                                            {"\" 7 \"", 7},
                                            {"\"x\"", 0},
                                            {"true", 1},
                                            {"null", 0},
                                            {"[1]", 0},
                                            {"1e40", max},
                                            {"-1e40", min},
                                            {"99999999999", max},
                                            {"18446744073709551615", max},
                                            {"-99999999999", min}}) {
    EXPECT_EQ(RemoteConfigText::NodeInt(Json::parse(c.json)), c.value) << c.json;
  }
  EXPECT_EQ(RemoteConfigText::NodeNumber(Json::parse("\"0.5\"")), 0.5);
  // A text that names no finite number counts as 0, so NaN does not reach the callers.
  EXPECT_EQ(RemoteConfigText::NodeNumber(Json::parse("\"nan\"")), 0);
  // Any number other than zero is true. -0.5 shows that the test is made before the fraction is
  // cut, which would leave 0.
  for (const char* yes : {"true", "\"TRUE\"", "\" true\"", "2", "-0.5"})
    EXPECT_TRUE(RemoteConfigText::NodeBool(Json::parse(yes))) << yes;
  for (const char* no : {"false", "\"yes\"", "0", "null", "{}"})
    EXPECT_FALSE(RemoteConfigText::NodeBool(Json::parse(no))) << no;
  // A string on its own loses its quotes, but strings inside an array keep theirs because the
  // array is written as JSON.
  EXPECT_EQ(RemoteConfigText::NodeText(Json::parse("\"a\"")), "a");
  EXPECT_EQ(RemoteConfigText::NodeText(Json::parse("null")), "");
  EXPECT_EQ(RemoteConfigText::NodeText(Json::parse("[1,\"b\"]")), "[1,\"b\"]");
  EXPECT_TRUE(RemoteConfigText::IsConfiguration("{}"));
  // This is a JSON string whose content merely looks like an object, so it is not a configuration.
  EXPECT_FALSE(RemoteConfigText::IsConfiguration("\"{}\""));
  EXPECT_FALSE(RemoteConfigText::IsConfiguration("{\"a\": "));
}

}  // namespace
