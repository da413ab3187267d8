// The remote-configuration client against the configuration server on 127.0.0.1, over real
// stored preferences that outlive each run: which configuration text is used, what is stored,
// the request itself and what analytics hears.

#include <chrono>
#include <functional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "RemoteConfigFixture.hpp"
#include "config/ZQBuildParamsInside.hpp"
#include "engine/net/RawServer.hpp"
#include "engine/net/WebRequest.hpp"

namespace remotetest {
namespace {

// PointAt comes before NewRun, so the run finds in app_config.json a port where nobody listens.
// The request then fails, and with nothing stored yet the run has to fall back on kShippedDefault.
TEST_F(RemoteConfigTest, FirstRunWithoutAServerStoresTheShippedDefault) {
  PointAt(Nowhere());
  NewRun("1.0.0");
  GCCconfigsHandler::GCCConfigs();

  // This is the form of a version 4 UUID in lower case: the third group starts with 4 and the
  // fourth with 8, 9, a or b.
  EXPECT_TRUE(std::regex_match(engine::Prefs::GetString("uniqueID"),
                               std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-"
                                          "[0-9a-f]{12}")))
      << engine::Prefs::GetString("uniqueID");
  EXPECT_EQ(engine::Prefs::GetString("vers_app"), "1.0.0");
  EXPECT_EQ(GCCStaticData::update_version, "true");
  EXPECT_EQ(GCCconfigsHandler::balancer_config, "error");
  EXPECT_EQ(GCCconfigsHandler::default_storage_configs_load, "error");
  // The text of a failed connection is not fixed, so it is only required to be non-empty and the
  // same in both fields.
  EXPECT_FALSE(GCCStaticData::error_auth.empty());
  EXPECT_EQ(GCCStaticData::error_code_auth, GCCStaticData::error_auth);
  EXPECT_EQ(engine::Prefs::GetString("default_storage_configs"), kShippedDefault);
  EXPECT_TRUE(GCCStaticData::one_call);
  // The names come from the providers in app_config.json and the versions from the configuration
  // in use, here "default-1" twice.
  EXPECT_EQ(
      InitBalancerLines(),
      (std::vector<std::string>{
          R"(Tallyo: LogEvent, with name: init balancer, data: {"gameplay":"default-1", "ads":"default-1"})"}));
  EXPECT_TRUE(harness().LogContains(
      R"(Tallyo: SetCustomData  : {"gameplay":"default-1", "ads":"default-1"})"));
  // The server is running since SetUp, so the empty list shows that the run went to the address in
  // app_config.json.
  EXPECT_TRUE(server.Requests().empty());
}

// The first run stores the shipped default. NewRun keeps the same data folder, so the second run
// starts with that text, the identifier and the version in its preferences.
TEST_F(RemoteConfigTest, SecondRunWithTheServerReplacesTheStoredConfiguration) {
  PointAt(Nowhere());
  NewRun();
  GCCconfigsHandler::GCCConfigs();
  const std::string uid = engine::Prefs::GetString("uniqueID");

  PointAt(server.BaseUrl());
  NewRun();
  GCCconfigsHandler::GCCConfigs();
  // Both runs use NewRun's default version "1.0.0", so the stored vers_app matches and no update
  // is seen.
  EXPECT_EQ(GCCStaticData::update_version, "false");
  EXPECT_EQ(engine::Prefs::GetString("uniqueID"), uid);  // made once per installation
  // Comparing parsed values ignores spacing. The next check compares the raw answer, which must be
  // kept character for character.
  EXPECT_EQ(Stored(), Json::parse(kServed));
  EXPECT_EQ(GCCconfigsHandler::postRequestResult, kServed);
  EXPECT_EQ(GCCconfigsHandler::balancer_config, "");
  EXPECT_EQ(GCCStaticData::error_auth, "");
  EXPECT_EQ(
      InitBalancerLines(),
      (std::vector<std::string>{
          R"(Tallyo: LogEvent, with name: init balancer, data: {"gameplay":"server-2", "ads":"server-7"})"}));

  const auto requests = server.Requests();
  // A fatal check, because requests[0] below must not be read from an empty list.
  ASSERT_EQ(requests.size(), 1u);
  const auto& request = requests[0];
  // The body is compared as text, so the spaces after some colons and commas count. The providers
  // appear as the compact form of the options array that PointAt wrote.
  EXPECT_EQ(request.body, R"({"mode": "live","uid": ")" + uid +
                              R"(", "configs":[{"provider":"gameplay","game":"artillery"},)"
                              R"({"provider":"ads","game":"artillery"}]})");
  EXPECT_EQ(request.contentTypeHeader, "application/json");
}

// Which text is used, by whether a configuration is stored and whether the request fails.
struct ChoiceCase {
  const char* name;
  bool storedFromServer;  // a first run stored the server's answer
  // The first run is always "1.0.0", so any other value here stands for an updated application.
  std::string secondVersion;
  bool serverInSecondRun;
  const char* expected;
};

class ConfigurationChoiceTest : public RemoteConfigTest,
                                public ::testing::WithParamInterface<ChoiceCase> {};

// The served text changes between the runs. That way "server-2" can only be the text stored by the
// first run, and "server-3" only the answer to the second.
TEST_P(ConfigurationChoiceTest, UsesTheTextOfTheTable) {
  const auto& choice = GetParam();
  // When this is false, the first run still leaves a text in the preferences: the shipped default,
  // not a server's answer.
  PointAt(choice.storedFromServer ? server.BaseUrl() : Nowhere());
  NewRun("1.0.0");
  GCCconfigsHandler::GCCConfigs();
  server.SetConfiguration(R"({"gameplay": {"version": "server-3", "config": {}}, "ads": {}})");
  PointAt(choice.serverInSecondRun ? server.BaseUrl() : Nowhere());
  NewRun(choice.secondVersion);
  GCCconfigsHandler::GCCConfigs();
  EXPECT_EQ(Stored(), Json::parse(choice.expected));
  // The configuration in use must be the same as the stored one, whichever source it came from.
  EXPECT_EQ(GCCconfigsHandler::jsonNode, Json::parse(choice.expected));
  EXPECT_EQ(engine::Prefs::GetString("vers_app"), choice.secondVersion);
}

// In the last row "server-2" is stored under 1.0.0, then 1.1.0 starts without a server. The stored
// text is dropped and "default-1" is expected, whereas the first row keeps "server-2" because the
// version is unchanged.
const ChoiceCase kChoices[] = {
    {"StoredAndFailedKeepsTheStoredText", true, "1.0.0", false, kServed},
    {"StoredAndAnsweredTakesTheAnswer", true, "1.0.0", true,
     R"({"gameplay": {"version": "server-3", "config": {}}, "ads": {}})"},
    {"NoneStoredAndFailedTakesTheShippedDefault", false, "1.0.0", false, kShippedDefault},
    {"NewVersionWithoutServerDropsTheStoredText", true, "1.1.0", false, kShippedDefault},
};
// The name field becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, ConfigurationChoiceTest, ::testing::ValuesIn(kChoices),
                         [](const auto& info) { return std::string(info.param.name); });

// Bad answers: the stored text stays in use and the error is kept.
struct BadAnswerCase {
  const char* name;
  // Applied to the running server after the good answer is stored, so it affects only the second
  // run.
  std::function<void(ConfigServer&)> setUp;
  std::string error;  // empty: only checked to be non-empty
};

class BadAnswerTest : public RemoteConfigTest,
                      public ::testing::WithParamInterface<BadAnswerCase> {};

TEST_P(BadAnswerTest, KeepsTheStoredConfiguration) {
  NewRun();
  GCCconfigsHandler::GCCConfigs();  // stores the good answer
  GetParam().setUp(server);
  NewRun();
  // This must follow NewRun, which resets the statics and would undo the value, and precede
  // GCCConfigs, which waits by it.
  GCCStaticData::url_timeOut = 0.3f;  // a slow server needs no long wait here
  GCCconfigsHandler::GCCConfigs();
  EXPECT_EQ(Stored(), Json::parse(kServed));
  // The result of the request reads "error" even though a good stored configuration is in use.
  EXPECT_EQ(GCCconfigsHandler::balancer_config, "error");
  // 35 is the served value; the shipped default has 30. The stored text is therefore really the
  // one the getters read.
  EXPECT_EQ(GCCconfigsHandler::GetParamToInt("gameplay", "maxPower"), 35);
  if (!GetParam().error.empty()) {
    EXPECT_EQ(GCCStaticData::error_auth, GetParam().error);
  }
  // A failed request must neither suppress the event nor send it twice.
  EXPECT_EQ(InitBalancerLines().size(), 1u);
}

// "[1, 2]" is valid JSON and arrives with a good status, yet it is refused because a configuration
// must be an object. The slow row leaves its error empty, so only the effects of the failure are
// checked.
const BadAnswerCase kBadAnswers[] = {
    {"ErrorStatus", [](ConfigServer& s) { s.SetFailureStatus(500); },
     "Bad status 500 Internal Server Error"},
    {"Garbage", [](ConfigServer& s) { s.SetGarbage(true); }, "The answer is not a configuration"},
    {"JsonThatIsNoObject", [](ConfigServer& s) { s.SetConfiguration("[1, 2]"); },
     "The answer is not a configuration"},
    {"SlowPastTheTimeOut", [](ConfigServer& s) { s.SetDelay(30); }, ""},
};
INSTANTIATE_TEST_SUITE_P(Answers, BadAnswerTest, ::testing::ValuesIn(kBadAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

// The server's delay of 30 is far beyond the limit of 0.3, so only the time-out can end the wait.
// GetConfigs is called directly to see its "error" result.
TEST_F(RemoteConfigTest, SlowServerIsGivenUpAfterTheTimeOut) {
  server.SetDelay(30);
  NewRun();
  GCCStaticData::url_timeOut = 0.3f;
  EXPECT_EQ(GCCconfigsHandler::GetConfigs(), "error");
  EXPECT_TRUE(HasLine(engine::LogType::Log, "timeOut превышен"));
  EXPECT_EQ(engine::WebRequests::runningCount(), 0u);  // the request was disposed of
  // The request did reach the server, so it was the wait for the answer that ended, not a failed
  // connection.
  EXPECT_EQ(server.Requests().size(), 1u);
}

// No NewRun stands between the two calls, so the statics survive and the second call must neither
// ask the server nor send the event again.
TEST_F(RemoteConfigTest, RunsOncePerProcess) {
  NewRun();
  GCCconfigsHandler::GCCConfigs();
  GCCconfigsHandler::GCCConfigs();
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(InitBalancerLines().size(), 1u);
}

struct ModeCase {
  const char* buildType;
  const char* mode;
};

class ModeTest : public RemoteConfigTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeTest, ReleaseBuildsAskForLiveAndOthersForTest) {
  // The build files must be rewritten before NewRun, since the plug-in started there reads the
  // build's configuration.
  test_support::WriteGoodConfigFiles(Assets(), GetParam().buildType);
  NewRun();
  GCCconfigsHandler::GCCConfigs();
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].mode, GetParam().mode);
  EXPECT_EQ(GCCconfigsHandler::mod, GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P(Builds, ModeTest,
                         ::testing::Values(ModeCase{"release", "live"}, ModeCase{"test", "test"},
                                           ModeCase{"screenshot", "test"}),
                         [](const auto& info) { return std::string(info.param.buildType); });

// With these files a run normally asks for "live". Here the first getter call happens while
// build_type is empty, which fixes the mode as "test", and restoring build_type afterwards does
// not change it.
TEST_F(RemoteConfigTest, ModeIsFixedOnFirstUseEvenBeforeTheBuildIsRead) {
  NewRun();
  // Saved after NewRun, when the build's configuration has been read, so that the real value can
  // be put back.
  const std::string buildType = ZQConfigsParser::ZQBuildParamsInside::build_type;
  ZQConfigsParser::ZQBuildParamsInside::build_type.clear();  // as before the files are read
  GCCconfigsHandler::GetParamBool("gameplay", "wind");       // first use
  ZQConfigsParser::ZQBuildParamsInside::build_type = buildType;
  GCCconfigsHandler::GCCConfigs();
  EXPECT_EQ(server.Requests().at(0).mode, "test");
}

// --- Getters -----------------------------------------------------------------------------------

TEST_F(RemoteConfigTest, GettersReadPresentParameters) {
  NewRun();
  GCCconfigsHandler::GCCConfigs();
  // The text is the parameter's JSON form, so a string keeps its quotes while the number 35 has
  // none.
  EXPECT_EQ(GCCconfigsHandler::GetParamToString("gameplay", "name"), "\"duel\"");
  EXPECT_EQ(GCCconfigsHandler::GetParamToString("gameplay", "maxPower"), "35");
  EXPECT_EQ(GCCconfigsHandler::GetParamToInt("gameplay", "maxPower"), 35);
  // The served count is the string "12", and flag below is the string "TRUE"; both are converted
  // rather than refused.
  EXPECT_EQ(GCCconfigsHandler::GetParamToInt("gameplay", "count"), 12);
  EXPECT_EQ(GCCconfigsHandler::GetParamToInt("ads", "delay"), 90);
  EXPECT_FLOAT_EQ(GCCconfigsHandler::GetParamFloat("gameplay", "ratio"), 0.25f);
  EXPECT_TRUE(GCCconfigsHandler::GetParamBool("gameplay", "wind"));
  EXPECT_TRUE(GCCconfigsHandler::GetParamBool("gameplay", "flag"));
  EXPECT_EQ(GCCconfigsHandler::GetParamObject("gameplay", "limits"),
            Json::parse(R"({"min": 1, "max": 9})"));
  EXPECT_EQ(GCCconfigsHandler::GetParamJSONArray("gameplay", "kinds"),
            Json::parse(R"(["tower", "tank"])"));
  // Present, but of another kind.
  EXPECT_EQ(GCCconfigsHandler::GetParamObject("gameplay", "kinds"), Json(""));
  EXPECT_EQ(GCCconfigsHandler::GetParamJSONArray("gameplay", "limits"), Json::array());
  // A parameter of another kind gives the empty default silently. Only an absent one logs an
  // error, as MissingParameterTest checks.
  for (const auto& entry : engine::Log::Captured()) EXPECT_NE(entry.type, engine::LogType::Error);
}

struct MissingCase {
  const char* name;
  // Each call carries its own check of the returned default; the message is checked afterwards by
  // the test body.
  std::function<void()> call;
  std::string message;
};

class MissingParameterTest : public RemoteConfigTest,
                             public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingParameterTest, LogsItsMessageAndGivesTheDefault) {
  NewRun();
  GCCconfigsHandler::GCCConfigs();
  // Clears what the start-up logged, so a matching line can only come from the getter.
  engine::Log::ClearCaptured();
  GetParam().call();
  EXPECT_TRUE(HasLine(engine::LogType::Error, GetParam().message)) << harness().LogText();
}

// HasLine compares whole messages, so the wording must match exactly, and the string getter's
// differs from the others'. For an unknown provider the message still names the parameter,
// "gravity", not the provider.
const MissingCase kMissing[] = {
    {"String", [] { EXPECT_EQ(GCCconfigsHandler::GetParamToString("gameplay", "speed"), "error"); },
     "Ненайдет \"speed\" параметр"},
    {"Int", [] { EXPECT_EQ(GCCconfigsHandler::GetParamToInt("gameplay", "speed"), 0); },
     "Не Найден \"speed\" параметр"},
    {"IntOfAnUnknownProvider",
     [] { EXPECT_EQ(GCCconfigsHandler::GetParamToInt("physics", "gravity"), 0); },
     "Не Найден \"gravity\" параметр"},
    {"Float", [] { EXPECT_EQ(GCCconfigsHandler::GetParamFloat("ads", "speed"), 0.0f); },
     "Не Найден \"speed\" параметр"},
    {"Bool", [] { EXPECT_FALSE(GCCconfigsHandler::GetParamBool("ads", "speed")); },
     "Не Найден \"speed\" параметр"},
    {"Object", [] { EXPECT_EQ(GCCconfigsHandler::GetParamObject("ads", "speed"), Json("")); },
     "Не Найден \"speed\" параметр"},
    {"Array",
     [] { EXPECT_EQ(GCCconfigsHandler::GetParamJSONArray("ads", "speed"), Json::array()); },
     "Не Найден \"speed\" параметр"},
};
INSTANTIATE_TEST_SUITE_P(Getters, MissingParameterTest, ::testing::ValuesIn(kMissing),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Bad shipped files -------------------------------------------------------------------------

TEST_F(RemoteConfigTest, AppConfigWithoutItsPartsLogsEachAndFallsBack) {
  // Replaces the file that SetUp wrote, leaving "acs" present but empty, so each of its parts is
  // missing. The server is running, but its address is lost and the shipped default gets used.
  test_support::WriteTextFile(Assets() / "app_config.json", R"({"acs": {}})");
  NewRun();
  GCCconfigsHandler::GCCConfigs();
  for (const char* message :
       {"Провайдеры не найдены", "reserve_acs_domain не найден", "main_acs_domain не найден"})
    EXPECT_TRUE(HasLine(engine::LogType::Error, message)) << message;
  EXPECT_EQ(GCCStaticData::options_acs, "error");
  EXPECT_EQ(GCCStaticData::main_acs_domain, "error");
  EXPECT_EQ(GCCconfigsHandler::balancer_config, "error");
  EXPECT_EQ(Stored(), Json::parse(kShippedDefault));
  // No providers: the event carries no versions.
  EXPECT_EQ(InitBalancerLines(),
            (std::vector<std::string>{"Tallyo: LogEvent, with name: init balancer, data: {}"}));
}

// With no server and nothing stored, the broken file is the only source. The providers still come
// from app_config.json, so the event names both with empty versions.
TEST_F(RemoteConfigTest, ShippedDefaultThatIsNoJsonLeavesEveryParameterMissing) {
  PointAt(Nowhere());
  test_support::WriteTextFile(Assets() / "default_storage_config.json", "{ not json");
  NewRun();
  GCCconfigsHandler::GCCConfigs();
  EXPECT_EQ(GCCconfigsHandler::GetParamToInt("gameplay", "maxPower"), 0);
  EXPECT_EQ(InitBalancerLines(),
            (std::vector<std::string>{
                R"(Tallyo: LogEvent, with name: init balancer, data: {"gameplay":"", "ads":""})"}));
}

TEST_F(RemoteConfigTest, MissingShippedDefaultReachesTheCaller) {
  PointAt(Nowhere());
  std::filesystem::remove(Assets() / "default_storage_config.json");
  NewRun();
  EXPECT_THROW(GCCconfigsHandler::GCCConfigs(), std::runtime_error);
  // The exception leaves the run unmarked, so it does not count as the one call of this process.
  EXPECT_FALSE(GCCStaticData::one_call);
}

TEST_F(RemoteConfigTest, ProviderListedTwiceReachesTheCaller) {
  // Written by hand because PointAt has a fixed provider list. The running server's address is
  // kept, so the duplicate name is the only thing out of order.
  test_support::WriteTextFile(
      Assets() / "app_config.json",
      R"({"acs": {"options": [{"provider": "ads"}, {"provider": "ads"}], "main_acs_domain": ")" +
          server.BaseUrl() + R"(", "reserve_acs_domain": ""}})");
  NewRun();
  EXPECT_THROW(GCCconfigsHandler::GCCConfigs(), std::invalid_argument);
}

TEST_F(RemoteConfigTest, StreamingAssetsAtAUrlAreFetched) {
  // The same files, read through file:// URLs as from a packed build.
  engine::testing::HarnessOptions options;
  options.streamingAssets = "file://" + Assets().string();
  // Built directly instead of through NewRun, so harness() has no engine to return in this test.
  engine::testing::Harness urlHarness(options);
  EXPECT_EQ(GCCStaticData::ReadStreamingAsset("default_storage_config.json"), kShippedDefault);
  GCCStaticData::parse_app_config();
  EXPECT_EQ(GCCStaticData::listProvider, (std::vector<std::string>{"gameplay", "ads"}));
  EXPECT_EQ(GCCStaticData::main_acs_domain, server.BaseUrl());
}

TEST_F(RemoteConfigTest, StreamingAssetsAtAStalledUrlAreGivenUpAfterTheTimeOut) {
  // Accepts the request but sends nothing for far longer than the limit. It is declared before the
  // harness and so outlives it.
  nettest::RawServer silent([](nettest::RawServer& raw, int) { raw.Pause(30); });
  engine::testing::HarnessOptions options;
  options.streamingAssets = silent.Url("/sa");
  engine::testing::Harness urlHarness(options);
  GCCStaticData::url_timeOut = 1;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(GCCStaticData::ReadStreamingAsset("default_storage_config.json"), "");
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  // The limit of 1 second plus one second of slack for a busy machine. Giving up yields an empty
  // text, not an exception.
  EXPECT_LT(took.count(), 1 + 1);
}

}  // namespace
}  // namespace remotetest
