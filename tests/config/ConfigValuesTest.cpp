// What the parsers store from accepted files: required values, the optional root switches with
// their defaults and their loose typing, and the copies the loader hands out.

#include <string>
#include <vector>

#include "ConfigFixture.hpp"
#include "config/ZQBuildParamsInside.hpp"
#include "config/ZQProjectInfoInside.hpp"
#include "engine/platform/Application.hpp"

namespace configtest {
namespace {

using ZQConfigsParser::ZQBuildParamsInside;
using ZQConfigsParser::ZQParseJsonConfig;
using ZQConfigsParser::ZQProjectInfoInside;
using Json = nlohmann::json;

using ValuesTest = ConfigTest;

// Starts from the good file and bends a few fields, so one parse covers plain storage, the
// conversion of list elements and the parts of the file that are passed over.
TEST_F(ValuesTest, BuildFileValuesAreStored) {
  auto builds = GoodBuilds();
  // Elements that are not texts are converted instead of refused: 7 is stored as "7" and true as
  // "True", with a capital T unlike the JSON spelling.
  builds["build_params"][0]["language"] = Json::array({"en", 7, true});
  // A second accepted build_type besides the "release" of the good file.
  builds["build_params"][0]["build_type"] = "screenshot";
  // A key the parser does not know causes no error.
  builds["build_params"][0]["extra"] = "ignored";
  // The empty bundle would be fatal in element 0, so a successful load shows that later elements
  // are not even checked.
  builds["build_params"].push_back(Json{{"bundle", ""}});  // only the first element is read
  ZQParseJsonConfig::parseBuildParams(builds.dump());

  // Stops the test here on failure, since a failed parse can leave some of the fields filled and
  // the checks below would mislead.
  ASSERT_TRUE(ZQBuildParamsInside::_loaded);
  EXPECT_EQ(ZQBuildParamsInside::bundle, "com.qrv.artillery");
  EXPECT_EQ(ZQBuildParamsInside::innerID, "artillery-duel-2");
  EXPECT_EQ(ZQBuildParamsInside::platform, "android");
  EXPECT_EQ(ZQBuildParamsInside::language, (std::vector<std::string>{"en", "7", "True"}));
  EXPECT_EQ(ZQBuildParamsInside::payment, "free");
  EXPECT_FALSE(ZQBuildParamsInside::unlock);
  EXPECT_TRUE(ZQBuildParamsInside::hasBanner);
  EXPECT_EQ(ZQBuildParamsInside::build_type, "screenshot");
  EXPECT_FALSE(ZQParseJsonConfig::buildParamsError);
  EXPECT_FALSE(engine::Application::quitRequested());
}

// An absent language or a plain text is fatal, but an array with no elements is valid. Code that
// uses the record must not assume that language[0] exists.
TEST_F(ValuesTest, EmptyLanguageArrayIsAccepted) {
  auto builds = GoodBuilds();
  builds["build_params"][0]["language"] = Json::array();
  ZQParseJsonConfig::parseBuildParams(builds.dump());
  EXPECT_TRUE(ZQBuildParamsInside::_loaded);
  EXPECT_TRUE(ZQBuildParamsInside::language.empty());
}

// Covers the required project fields and, in the same parse, the optional quality_settings, whose
// elements are read loosely: a bad value becomes 0 and never fails the file.
TEST_F(ValuesTest, ProjectFileRequiredValuesAreStored) {
  auto project = GoodProject();
  // Four elements from good to useless. The first has plain numbers; the second has a number as
  // text and lacks quality_level; the third has a fraction, a bool and 9999999999, which is above
  // the 32-bit maximum of 2147483647; the fourth is no object at all.
  project["project_info"]["quality_settings"] = Json::parse(R"([
    {"ram": 1500, "quality_level": 2, "master_texture_limit": 1},
    {"ram": "3000", "master_texture_limit": 0},
    {"ram": 12.5, "quality_level": true, "master_texture_limit": 9999999999},
    "not an object"
  ])");
  ZQParseJsonConfig::parseProjectInfo(project.dump());

  ASSERT_TRUE(ZQProjectInfoInside::_loaded);
  EXPECT_EQ(ZQProjectInfoInside::availableLanguages,
            (std::vector<std::string>{"English", "Russian"}));
  EXPECT_EQ(ZQProjectInfoInside::bannerMethod, "check");
  EXPECT_EQ(ZQProjectInfoInside::bannerPosition.x, "center");
  EXPECT_EQ(ZQProjectInfoInside::bannerPosition.y, "bottom");
  EXPECT_EQ(ZQProjectInfoInside::orientation, "ll");
  EXPECT_EQ(ZQProjectInfoInside::resolutions, (std::vector<std::string>{"1280x720"}));
  // Must hold before the dereference on the next line, as reading an empty optional is undefined
  // behaviour.
  ASSERT_TRUE(ZQProjectInfoInside::customQualitySettings.has_value());
  const auto& q = *ZQProjectInfoInside::customQualitySettings;
  // The unusable fourth element keeps its place as an entry of zeros, so positions in the list
  // match those in the file. The check also guards the indexing below.
  ASSERT_EQ(q.size(), 4u);
  EXPECT_EQ((std::vector<int>{q[0].ram, q[0].qualityLevel, q[0].masterTextureLimit}),
            (std::vector<int>{1500, 2, 1}));
  // The text "3000" is read as the number 3000, and the absent quality_level becomes 0.
  EXPECT_EQ((std::vector<int>{q[1].ram, q[1].qualityLevel, q[1].masterTextureLimit}),
            (std::vector<int>{3000, 0, 0}));
  // 12.5 is not cut down to 12: a fraction, a bool and an out-of-range number each give 0.
  EXPECT_EQ((std::vector<int>{q[2].ram, q[2].qualityLevel, q[2].masterTextureLimit}),
            (std::vector<int>{0, 0, 0}));
  EXPECT_EQ((std::vector<int>{q[3].ram, q[3].qualityLevel, q[3].masterTextureLimit}),
            (std::vector<int>{0, 0, 0}));
}

// Here the key is present but holds a text. That counts the same as no settings: the optional
// stays unset and the file still loads.
TEST_F(ValuesTest, MissingQualitySettingsStayUnset) {
  auto project = GoodProject();
  project["project_info"]["quality_settings"] = "none";
  ZQParseJsonConfig::parseProjectInfo(project.dump());
  ASSERT_TRUE(ZQProjectInfoInside::_loaded);
  EXPECT_FALSE(ZQProjectInfoInside::customQualitySettings.has_value());
}

TEST_F(ValuesTest, RootSwitchesFallBackToTheirDefaults) {
  // Written inside project_info they are not the root's, so the defaults apply.
  auto project = GoodProject();
  // Each of these four values differs from its default (true against false, false against true,
  // 0.5 against 0.95, 5 against 60), so a parser that picked one up from here would fail a check
  // below.
  project["project_info"]["disable_auto_interstitial"] = true;
  project["project_info"]["advertising_at_the_start"] = false;
  project["project_info"]["start_screen_opacity"] = 0.5;
  project["project_info"]["interstitial_delay"] = 5;
  ZQParseJsonConfig::parseProjectInfo(project.dump());

  ASSERT_TRUE(ZQProjectInfoInside::_loaded);
  EXPECT_FALSE(ZQProjectInfoInside::disableAutoInterstitial);
  EXPECT_FALSE(ZQProjectInfoInside::crossAd);
  EXPECT_TRUE(ZQProjectInfoInside::advertisingAtTheStart);
  EXPECT_FLOAT_EQ(ZQProjectInfoInside::startScreenOpacity, 0.95f);
  EXPECT_EQ(ZQProjectInfoInside::interstitialDelay, 60);
  EXPECT_EQ(ZQProjectInfoInside::app_id, 0);
  // "Not given" takes a different form per field: an unset optional here, an empty text for
  // customCodeDebug, an empty list for debugModeForPlugins and a null pointer for
  // autoInterstitialScenes.
  EXPECT_FALSE(ZQProjectInfoInside::enableZQLoggerConsole.has_value());
  EXPECT_EQ(ZQProjectInfoInside::customCodeDebug, "");
  EXPECT_TRUE(ZQProjectInfoInside::debugModeForPlugins.empty());
  // Null means that the file gave no list. An empty list in the file is kept as a separate state,
  // see the ScenesEmpty case.
  EXPECT_EQ(ZQProjectInfoInside::autoInterstitialScenes, nullptr);
  EXPECT_FALSE(ZQProjectInfoInside::eventConsole);
}

// One root switch per case, with the value the record must then hold.
struct RootCase {
  // Used as the test's name suffix, so it must be unique in the table.
  const char* name;
  // The key exactly as written in the file; "event-console" has a hyphen where the others have
  // underscores.
  const char* key;
  // A Json value, so that one table can hold numbers, texts, bools, arrays and objects, including
  // deliberately wrong types.
  Json value;
  // Run after the parse. It captures nothing and reads the static record at that moment, so
  // building the table touches no parser state.
  std::function<void()> check;
};

// The wrong-type rows show where each switch draws its line. Whole-number fields take a number or
// a text of digits ("12" gives 12), but 12.5, true and 3000000000, which exceeds 32 bits, leave
// the default. Bool switches need a real bool: the text "true" and the number 0 are ignored. The
// console switch is the reverse, keeping the text "false" and ignoring true. custom_code_debug
// takes a bool and stores it as the text "True" or "False".
const std::vector<RootCase> kRootCases = {
    {"AppIdNumber", "app_id", 204518, [] { EXPECT_EQ(ZQProjectInfoInside::app_id, 204518); }},
    {"AppIdDigitsText", "app_id", "12", [] { EXPECT_EQ(ZQProjectInfoInside::app_id, 12); }},
    {"AppIdFraction", "app_id", 12.5, [] { EXPECT_EQ(ZQProjectInfoInside::app_id, 0); }},
    {"AppIdBeyond32Bits", "app_id", 3000000000LL,
     [] { EXPECT_EQ(ZQProjectInfoInside::app_id, 0); }},
    {"AppIdBool", "app_id", true, [] { EXPECT_EQ(ZQProjectInfoInside::app_id, 0); }},
    {"BalancerNegative", "balancer_app_id", -7,
     [] { EXPECT_EQ(ZQProjectInfoInside::balancer_app_id, -7); }},
    {"OffersText", "offers_app_id", "x9", [] { EXPECT_EQ(ZQProjectInfoInside::offers_app_id, 0); }},
    {"DelayText", "interstitial_delay", "30",
     [] { EXPECT_EQ(ZQProjectInfoInside::interstitialDelay, 30); }},
    {"DelayBool", "interstitial_delay", false,
     [] { EXPECT_EQ(ZQProjectInfoInside::interstitialDelay, 60); }},
    {"OpacityNumber", "start_screen_opacity", 0.5,
     [] { EXPECT_FLOAT_EQ(ZQProjectInfoInside::startScreenOpacity, 0.5f); }},
    {"OpacityText", "start_screen_opacity", "0.25",
     [] { EXPECT_FLOAT_EQ(ZQProjectInfoInside::startScreenOpacity, 0.25f); }},
    {"OpacityBool", "start_screen_opacity", true,
     [] { EXPECT_FLOAT_EQ(ZQProjectInfoInside::startScreenOpacity, 0.95f); }},
    {"DisableAutoInterstitial", "disable_auto_interstitial", true,
     [] { EXPECT_TRUE(ZQProjectInfoInside::disableAutoInterstitial); }},
    {"DisableAutoInterstitialText", "disable_auto_interstitial", "true",
     [] { EXPECT_FALSE(ZQProjectInfoInside::disableAutoInterstitial); }},
    {"CrossAd", "cross_ad", true, [] { EXPECT_TRUE(ZQProjectInfoInside::crossAd); }},
    {"AdAtStartFalse", "advertising_at_the_start", false,
     [] { EXPECT_FALSE(ZQProjectInfoInside::advertisingAtTheStart); }},
    {"AdAtStartNumber", "advertising_at_the_start", 0,
     [] { EXPECT_TRUE(ZQProjectInfoInside::advertisingAtTheStart); }},
    {"ConsoleTextFalse", "enable_zqlogger_console", "false",
     [] { EXPECT_EQ(ZQProjectInfoInside::enableZQLoggerConsole, "false"); }},
    {"ConsoleBool", "enable_zqlogger_console", true,
     [] { EXPECT_FALSE(ZQProjectInfoInside::enableZQLoggerConsole.has_value()); }},
    {"DebugTrue", "custom_code_debug", true,
     [] { EXPECT_EQ(ZQProjectInfoInside::customCodeDebug, "True"); }},
    {"DebugFalse", "custom_code_debug", false,
     [] { EXPECT_EQ(ZQProjectInfoInside::customCodeDebug, "False"); }},
    {"DebugText", "custom_code_debug", "true",
     [] { EXPECT_EQ(ZQProjectInfoInside::customCodeDebug, ""); }},
    {"DebugPlugins", "debug_mode_for_plugins", Json::array({"Tallyo", "ZQEvents"}),
     [] {
       // A real array is kept in file order; the row after this one shows that a bare text is not
       // turned into a list of one.
       EXPECT_EQ(ZQProjectInfoInside::debugModeForPlugins,
                 (std::vector<std::string>{"Tallyo", "ZQEvents"}));
     }},
    {"DebugPluginsText", "debug_mode_for_plugins", "Tallyo",
     [] { EXPECT_TRUE(ZQProjectInfoInside::debugModeForPlugins.empty()); }},
    {"ScenesEmpty", "auto_interstitial_scenes", Json::array(),
     [] {
       // An ASSERT inside a lambda returns from the lambda only, which is enough to keep the next
       // line from dereferencing null.
       ASSERT_NE(ZQProjectInfoInside::autoInterstitialScenes, nullptr);
       EXPECT_TRUE(ZQProjectInfoInside::autoInterstitialScenes->empty());
     }},
    {"Scenes", "auto_interstitial_scenes", Json::array({"Level1", "Level2"}),
     [] {
       // The pointer is checked first for the same reason; after that the list itself is compared,
       // not its address.
       ASSERT_NE(ZQProjectInfoInside::autoInterstitialScenes, nullptr);
       EXPECT_EQ(*ZQProjectInfoInside::autoInterstitialScenes,
                 (std::vector<std::string>{"Level1", "Level2"}));
     }},
    {"ScenesObject", "auto_interstitial_scenes", Json::object(),
     [] { EXPECT_EQ(ZQProjectInfoInside::autoInterstitialScenes, nullptr); }},
    {"EventConsole", "event-console", true, [] { EXPECT_TRUE(ZQProjectInfoInside::eventConsole); }},
    {"EventConsoleText", "event-console", "true",
     [] { EXPECT_FALSE(ZQProjectInfoInside::eventConsole); }},
};

// Inherits the reset of the statics, without which a value stored by one case could satisfy or
// spoil the next.
class RootSwitchTest : public ConfigTest, public ::testing::WithParamInterface<RootCase> {};

// Every row must load without an error, even those with a value of the wrong type; what differs is
// whether the value or the default ends up in the record.
TEST_P(RootSwitchTest, IsReadLooselyAndNeverFatal) {
  auto project = GoodProject();
  // Adds the key beside project_info, at the root, which is where the switches are read from.
  project[GetParam().key] = GetParam().value;
  ZQParseJsonConfig::parseProjectInfo(project.dump());
  // Many rows expect a default, which would also be found if the parse had stopped before it
  // reached the switches. Only a completed load gives those checks a meaning.
  ASSERT_TRUE(ZQProjectInfoInside::_loaded);
  EXPECT_FALSE(ZQParseJsonConfig::projectInfoError);
  GetParam().check();
}
INSTANTIATE_TEST_SUITE_P(Root, RootSwitchTest, ::testing::ValuesIn(kRootCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Shows what a caller may change in a copy from the getters: its lists are its own, but the scene
// list is the very object the record points to.
TEST_F(ValuesTest, CopiesAreIndependentButShareTheSceneList) {
  // Before any parse both getters return nothing rather than a record of defaults.
  EXPECT_FALSE(ZQParseJsonConfig::GetZQBuildParams().has_value());
  EXPECT_FALSE(ZQParseJsonConfig::GetZQProjectInfo().has_value());
  ZQParseJsonConfig::parseBuildParams(GoodBuilds().dump());
  auto project = GoodProject();
  // Needed for the last check: without a scene list both pointers would be null, and their
  // equality would prove no sharing.
  project["auto_interstitial_scenes"] = Json::array({"Level1"});
  ZQParseJsonConfig::parseProjectInfo(project.dump());

  auto builds = ZQParseJsonConfig::GetZQBuildParams();
  ASSERT_TRUE(builds.has_value());
  EXPECT_TRUE(builds->_loaded);
  // The copy now has three languages while the record keeps its two.
  builds->language.push_back("de");
  EXPECT_EQ(ZQBuildParamsInside::language.size(), 2u);

  auto info = ZQParseJsonConfig::GetZQProjectInfo();
  ASSERT_TRUE(info.has_value());
  EXPECT_TRUE(info->customQualitySettings.empty());  // unset in the record, empty in the copy
  info->availableLanguages.clear();
  EXPECT_EQ(ZQProjectInfoInside::availableLanguages.size(), 2u);
  // Compares addresses, not contents. An edit of the scene list through the copy would therefore
  // show up in the record and in other copies.
  EXPECT_EQ(info->autoInterstitialScenes, ZQProjectInfoInside::autoInterstitialScenes);
}

// Runs the same parses with printDebug off and then on. The flag is a static read during the
// parse, so switching it takes effect from the next call.
TEST_F(ValuesTest, DebugLinesOnlyWhenAskedFor) {
  Harness();
  ZQParseJsonConfig::parseBuildParams(GoodBuilds().dump());
  ZQParseJsonConfig::parseProjectInfo(GoodProject().dump());
  EXPECT_TRUE(LoaderLines(engine::LogType::Log).empty());

  ZQParseJsonConfig::printDebug = true;
  ZQParseJsonConfig::parseBuildParams(GoodBuilds().dump());
  // The full list fixes the wording, the order and the number of lines. The names are those of the
  // record, so has_banner appears as hasBanner and build_type as buildType, and bools are written
  // as True and False.
  EXPECT_EQ(LoaderLines(engine::LogType::Log),
            (std::vector<std::string>{
                "ZQConfigParser: zq_builds.txt parse:",
                "ZQConfigParser: ZQBuildParams.bundle = com.qrv.artillery",
                "ZQConfigParser: ZQBuildParams.innerID = artillery-duel-2",
                "ZQConfigParser: ZQBuildParams.platform = android",
                "ZQConfigParser: ZQBuildParams.language[0] = en",
                "ZQConfigParser: ZQBuildParams.language[1] = ru",
                "ZQConfigParser: ZQBuildParams.payment = free",
                "ZQConfigParser: ZQBuildParams.unlock = False",
                "ZQConfigParser: ZQBuildParams.hasBanner = True",
                "ZQConfigParser: ZQBuildParams.buildType = release",
                "ZQConfigParser: zq_builds.txt was parsed successfully!",
            }));
  // Without this the eleven build lines would still be in the captured log and precede the project
  // lines in the next comparison.
  engine::Log::ClearCaptured();
  ZQParseJsonConfig::parseProjectInfo(GoodProject().dump());
  // bannerPosition is stored by the parser but has no line here. The good project file has no root
  // switches either, and their defaults are not printed.
  EXPECT_EQ(LoaderLines(engine::LogType::Log),
            (std::vector<std::string>{
                "ZQConfigParser: zq_project.txt parse:",
                "ZQConfigParser: ZQProjectInfo.availableLanguages[0] = English",
                "ZQConfigParser: ZQProjectInfo.availableLanguages[1] = Russian",
                "ZQConfigParser: ZQProjectInfo.bannerMethod = check",
                "ZQConfigParser: ZQProjectInfo.orientation = ll",
                "ZQConfigParser: ZQProjectInfo.resolutions[0] = 1280x720",
                "ZQConfigParser: zq_project.txt was parsed successfully!",
            }));
}

// A plain TEST without the fixture, as the answers depend on the two arguments alone. The
// comparison is exact, so "Test" does not match "test".
TEST(IsValidTest, ComparesOrdinally) {
  const std::vector<std::string> list{"release", "test"};
  EXPECT_TRUE(ZQParseJsonConfig::IsValid("test", list));
  EXPECT_FALSE(ZQParseJsonConfig::IsValid("Test", list));
  // An empty text is no wildcard: it is valid only if the list contains it.
  EXPECT_FALSE(ZQParseJsonConfig::IsValid("", list));
  // With an empty list nothing is valid; it does not mean that there is no restriction.
  EXPECT_FALSE(ZQParseJsonConfig::IsValid("test", {}));
}

}  // namespace
}  // namespace configtest
