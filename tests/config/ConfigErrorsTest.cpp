// Every fatal problem of the two configuration files, each from a small file that has exactly
// that problem: one error line with the file's message, the record left unloaded, the file's
// error flag set and a quit requested.

#include <functional>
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

// One row of a fault table. Text() turns a row into the content of the faulty file, a
// parameterised test writes that content beside a good copy of the other file, and the loader's
// single error line is compared with `message`. A row uses either `raw` or `change`, never both.
struct BadFile {
  // Becomes the last part of the test's name through CaseName, so it must be unique within its
  // table and made of letters, digits or underscores; GoogleTest refuses other names.
  const char* name;
  // Either a raw text for the file, or a change to the good file.
  const char* raw;
  // Left empty in the rows that have a raw text. A row with a null `raw` must supply it, since
  // calling an empty std::function throws std::bad_function_call.
  std::function<void(Json&)> change;
  // Holds the text without the "ZQConfigParser: " prefix, which the tests put in front before they
  // compare.
  const char* message;
};

// `good` is taken by value, so a change edits this call's own document. The test is for a null
// pointer and not for an empty text: the EmptyText row has "" as its raw text and must yield a
// file of zero length, not fall through to its empty `change`.
std::string Text(const BadFile& c, Json good) {
  if (c.raw != nullptr) return c.raw;
  c.change(good);
  return good.dump();
}

// Returns a reference into `j`, so erasing or assigning through it edits the document itself. It
// relies on build_params still being an array with an element 0, which is why the rows that
// replace the whole array work on `j` directly.
Json& Params(Json& j) { return j["build_params"][0]; }
// Also a reference into the document. On a non-const Json, operator[] inserts a null for an absent
// key, so a misspelt key would add a field instead of failing.
Json& Info(Json& j) { return j["project_info"]; }

// The message tells the kind of fault. For bundle, an absent key gives "parsing failed", "" gives
// "is empty" and 12 gives "has invalid type"; build_type adds "has invalid value" for a text
// outside its accepted set, and "Release" shows that case matters. An array field such as language
// has one message for both absent and wrongly typed. A root that is valid JSON but an array fails
// with the same message as text that is not JSON at all.
const std::vector<BadFile> kBadBuilds = {
    {"NotJson", "this is not json", {}, "zq_builds.txt parsing failed!"},
    {"EmptyText", "", {}, "zq_builds.txt parsing failed!"},
    {"RootIsArray", "[{\"build_params\": []}]", {}, "zq_builds.txt parsing failed!"},
    {"BuildParamsMissing", nullptr, [](Json& j) { j.erase("build_params"); },
     "zq_builds.txt: build_params field parsing failed!"},
    {"BuildParamsObject", nullptr, [](Json& j) { j["build_params"] = j["build_params"][0]; },
     "zq_builds.txt: build_params field parsing failed!"},
    {"BuildParamsEmpty", nullptr, [](Json& j) { j["build_params"] = Json::array(); },
     "zq_builds.txt: build_params field is empty!"},
    {"FirstElementNotObject", nullptr, [](Json& j) { j["build_params"] = Json::array({"x"}); },
     "zq_builds.txt: build_params[0] field parsing failed!"},
    {"BundleMissing", nullptr, [](Json& j) { Params(j).erase("bundle"); },
     "zq_builds.txt: build_params: bundle field parsing failed!"},
    {"BundleEmpty", nullptr, [](Json& j) { Params(j)["bundle"] = ""; },
     "zq_builds.txt: build_params: bundle field is empty!"},
    {"BundleNumber", nullptr, [](Json& j) { Params(j)["bundle"] = 12; },
     "zq_builds.txt: build_params: bundle field has invalid type!"},
    {"InnerIdMissing", nullptr, [](Json& j) { Params(j).erase("innerID"); },
     "zq_builds.txt: build_params: innerID field parsing failed!"},
    {"InnerIdEmpty", nullptr, [](Json& j) { Params(j)["innerID"] = ""; },
     "zq_builds.txt: build_params: innerID field is empty!"},
    {"InnerIdNull", nullptr, [](Json& j) { Params(j)["innerID"] = nullptr; },
     "zq_builds.txt: build_params: innerID field has invalid type!"},
    {"PlatformMissing", nullptr, [](Json& j) { Params(j).erase("platform"); },
     "zq_builds.txt: build_params: platform field parsing failed!"},
    {"PlatformEmpty", nullptr, [](Json& j) { Params(j)["platform"] = ""; },
     "zq_builds.txt: build_params: platform field is empty!"},
    {"LanguageMissing", nullptr, [](Json& j) { Params(j).erase("language"); },
     "zq_builds.txt: build_params: language field parsing failed!"},
    {"LanguageString", nullptr, [](Json& j) { Params(j)["language"] = "en"; },
     "zq_builds.txt: build_params: language field parsing failed!"},
    {"PaymentMissing", nullptr, [](Json& j) { Params(j).erase("payment"); },
     "zq_builds.txt: build_params: payment field parsing failed!"},
    {"PaymentEmpty", nullptr, [](Json& j) { Params(j)["payment"] = ""; },
     "zq_builds.txt: build_params: payment field is empty!"},
    {"UnlockMissing", nullptr, [](Json& j) { Params(j).erase("unlock"); },
     "zq_builds.txt: build_params: unlock field parsing failed!"},
    {"UnlockText", nullptr, [](Json& j) { Params(j)["unlock"] = "false"; },
     "zq_builds.txt: build_params: unlock field has invalid type!"},
    {"HasBannerMissing", nullptr, [](Json& j) { Params(j).erase("has_banner"); },
     "zq_builds.txt: build_params: has_banner field parsing failed!"},
    {"HasBannerNumber", nullptr, [](Json& j) { Params(j)["has_banner"] = 1; },
     "zq_builds.txt: build_params: has_banner field has invalid type!"},
    {"BuildTypeMissing", nullptr, [](Json& j) { Params(j).erase("build_type"); },
     "zq_builds.txt: build_params: build_type field parsing failed!"},
    {"BuildTypeEmpty", nullptr, [](Json& j) { Params(j)["build_type"] = ""; },
     "zq_builds.txt: build_params: build_type field is empty!"},
    {"BuildTypeCapital", nullptr, [](Json& j) { Params(j)["build_type"] = "Release"; },
     "zq_builds.txt: build_params: build_type field has invalid value!"},
    {"BuildTypeNumber", nullptr, [](Json& j) { Params(j)["build_type"] = 1; },
     "zq_builds.txt: build_params: build_type field has invalid type!"},
};

// Same scheme as the build table, with paths one level deeper for banner_position: if the object
// is absent or is a text, the message names banner_position, while a fault inside it names x or y.
// Zero and true count as wrong types, not as empty values. An empty object does not pass for
// available_languages, and an empty array does not pass for project_info. The top-level message
// here has the word "field", unlike the one for the build file.
const std::vector<BadFile> kBadProjects = {
    {"NotJson", "{broken", {}, "zq_project.txt field parsing failed!"},
    {"RootIsString", "\"project_info\"", {}, "zq_project.txt field parsing failed!"},
    {"ProjectInfoMissing", nullptr, [](Json& j) { j.erase("project_info"); },
     "zq_project.txt: project_info field parsing failed!"},
    {"ProjectInfoArray", nullptr, [](Json& j) { j["project_info"] = Json::array(); },
     "zq_project.txt: project_info field parsing failed!"},
    {"LanguagesMissing", nullptr, [](Json& j) { Info(j).erase("available_languages"); },
     "zq_project.txt: project_info: available_languages field parsing failed!"},
    {"LanguagesObject", nullptr, [](Json& j) { Info(j)["available_languages"] = Json::object(); },
     "zq_project.txt: project_info: available_languages field parsing failed!"},
    {"BannerMethodMissing", nullptr, [](Json& j) { Info(j).erase("banner_method"); },
     "zq_project.txt: project_info: banner_method field parsing failed!"},
    {"BannerMethodEmpty", nullptr, [](Json& j) { Info(j)["banner_method"] = ""; },
     "zq_project.txt: project_info: banner_method field is empty!"},
    {"BannerMethodInvalid", nullptr, [](Json& j) { Info(j)["banner_method"] = "Check"; },
     "zq_project.txt: project_info: banner_method field has invalid value!"},
    {"BannerMethodNumber", nullptr, [](Json& j) { Info(j)["banner_method"] = 3; },
     "zq_project.txt: project_info: banner_method field has invalid type!"},
    {"BannerPositionMissing", nullptr, [](Json& j) { Info(j).erase("banner_position"); },
     "zq_project.txt: project_info: banner_position field parsing failed!"},
    {"BannerPositionText", nullptr, [](Json& j) { Info(j)["banner_position"] = "bottom"; },
     "zq_project.txt: project_info: banner_position field parsing failed!"},
    {"XMissing", nullptr, [](Json& j) { Info(j)["banner_position"].erase("x"); },
     "zq_project.txt: project_info: banner_position: x field parsing failed!"},
    {"XEmpty", nullptr, [](Json& j) { Info(j)["banner_position"]["x"] = ""; },
     "zq_project.txt: project_info: banner_position: x field is empty!"},
    {"XInvalid", nullptr, [](Json& j) { Info(j)["banner_position"]["x"] = "middle"; },
     "zq_project.txt: project_info: banner_position: x field has invalid value!"},
    {"XNumber", nullptr, [](Json& j) { Info(j)["banner_position"]["x"] = 0; },
     "zq_project.txt: project_info: banner_position: x field has invalid type!"},
    {"YMissing", nullptr, [](Json& j) { Info(j)["banner_position"].erase("y"); },
     "zq_project.txt: project_info: banner_position: y field parsing failed!"},
    {"YEmpty", nullptr, [](Json& j) { Info(j)["banner_position"]["y"] = ""; },
     "zq_project.txt: project_info: banner_position: y field is empty!"},
    {"YInvalid", nullptr, [](Json& j) { Info(j)["banner_position"]["y"] = "left"; },
     "zq_project.txt: project_info: banner_position: y field has invalid value!"},
    {"YBool", nullptr, [](Json& j) { Info(j)["banner_position"]["y"] = true; },
     "zq_project.txt: project_info: banner_position: y field has invalid type!"},
    {"OrientationMissing", nullptr, [](Json& j) { Info(j).erase("orientation"); },
     "zq_project.txt: project_info: orientation field parsing failed!"},
    {"OrientationEmpty", nullptr, [](Json& j) { Info(j)["orientation"] = ""; },
     "zq_project.txt: project_info: orientation field is empty!"},
    {"OrientationInvalid", nullptr, [](Json& j) { Info(j)["orientation"] = "landscape"; },
     "zq_project.txt: project_info: orientation field has invalid value!"},
    {"OrientationNumber", nullptr, [](Json& j) { Info(j)["orientation"] = 1; },
     "zq_project.txt: project_info: orientation field has invalid type!"},
    {"ResolutionsMissing", nullptr, [](Json& j) { Info(j).erase("resolutions"); },
     "zq_project.txt: project_info: resolutions field parsing failed!"},
    {"ResolutionsText", nullptr, [](Json& j) { Info(j)["resolutions"] = "1280x720"; },
     "zq_project.txt: project_info: resolutions field parsing failed!"},
};

// ConfigTest already derives from ::testing::Test, so only the parameter interface is added. Its
// SetUp resets the parser's statics and the application before each row, so no flag or quit
// request carries over from the row before.
class BadBuildsTest : public ConfigTest, public ::testing::WithParamInterface<BadFile> {};
// A class of its own keeps the two tables apart: an instantiation runs its rows through every
// TEST_P of the suite it names.
class BadProjectTest : public ConfigTest, public ::testing::WithParamInterface<BadFile> {};

// Gives names such as Fatal/BadBuildsTest.IsFatalWithItsMessage/BundleEmpty, so a failure names
// its row instead of an index.
std::string CaseName(const ::testing::TestParamInfo<BadFile>& info) { return info.param.name; }

// Both files must be on disk before RunLoader, which creates the loader and steps a single frame;
// the results are checked right after that frame.
TEST_P(BadBuildsTest, IsFatalWithItsMessage) {
  WriteBuilds(Text(GetParam(), GoodBuilds()));
  // The other file has to be present and good. A missing file is a reading error of its own and
  // would add a second error line and set the second flag.
  WriteProject(GoodProject().dump());
  RunLoader();

  // Comparing the whole list also proves that nothing else was logged as an error: the parser
  // stops at the first fault and reports it once.
  EXPECT_EQ(LoaderLines(engine::LogType::Error),
            std::vector<std::string>{std::string("ZQConfigParser: ") + GetParam().message});
  EXPECT_FALSE(ZQBuildParamsInside::_loaded);
  EXPECT_TRUE(ZQParseJsonConfig::buildParamsError);
  EXPECT_FALSE(ZQParseJsonConfig::projectInfoError);
  EXPECT_TRUE(ZQProjectInfoInside::_loaded);  // the other file is still read
  // Initialisation needs both records, so one good file is not enough.
  EXPECT_FALSE(ZQParseJsonConfig::isInit);
  // The getter hands out nothing for a record that is not loaded, even where some of its fields
  // were already filled.
  EXPECT_FALSE(ZQParseJsonConfig::GetZQBuildParams().has_value());
  EXPECT_TRUE(engine::Application::quitRequested());
}
// The prefix Fatal can serve both suites because the suite names differ. A new row in the table
// becomes a new test with no other change.
INSTANTIATE_TEST_SUITE_P(Fatal, BadBuildsTest, ::testing::ValuesIn(kBadBuilds), CaseName);

// The mirror image of the build test: here the project file carries the fault and the build file
// must come through untouched.
TEST_P(BadProjectTest, IsFatalWithItsMessage) {
  WriteBuilds(GoodBuilds().dump());
  WriteProject(Text(GetParam(), GoodProject()));
  RunLoader();

  // As above, exactly one line is expected, so a fault in the project file must not cause a
  // follow-up message about the build file.
  EXPECT_EQ(LoaderLines(engine::LogType::Error),
            std::vector<std::string>{std::string("ZQConfigParser: ") + GetParam().message});
  EXPECT_FALSE(ZQProjectInfoInside::_loaded);
  EXPECT_TRUE(ZQParseJsonConfig::projectInfoError);
  EXPECT_FALSE(ZQParseJsonConfig::buildParamsError);
  // The good build record stays usable although a quit is requested, so the two files fail
  // independently of each other.
  EXPECT_TRUE(ZQBuildParamsInside::_loaded);
  EXPECT_FALSE(ZQParseJsonConfig::isInit);
  EXPECT_FALSE(ZQParseJsonConfig::GetZQProjectInfo().has_value());
  EXPECT_TRUE(engine::Application::quitRequested());
}
INSTANTIATE_TEST_SUITE_P(Fatal, BadProjectTest, ::testing::ValuesIn(kBadProjects), CaseName);

// Values read before the fault stay in the record, but the record does not count as loaded.
TEST_F(ConfigTest, ValuesBeforeAFaultStayButTheRecordIsNotLoaded) {
  auto builds = GoodBuilds();
  // payment is read after bundle and language, so both are already stored when the empty text
  // stops the parse. A fault in an earlier field would leave less to look at.
  builds["build_params"][0]["payment"] = "";
  // Calls the static parser directly, with no loader and no file on disk. SetUp has cleared the
  // statics, so the values checked below can only come from this call.
  ZQParseJsonConfig::parseBuildParams(builds.dump());
  EXPECT_EQ(ZQBuildParamsInside::bundle, "com.qrv.artillery");
  EXPECT_EQ(ZQBuildParamsInside::language, (std::vector<std::string>{"en", "ru"}));
  // Code that reads the record must therefore test `_loaded`; a filled bundle does not prove that
  // the parse succeeded.
  EXPECT_FALSE(ZQBuildParamsInside::_loaded);
}

// A good parse after a bad one clears the flag again (the parsers clear it at their start).
TEST_F(ConfigTest, ParserClearsItsErrorFlagAtItsStart) {
  // "[]" is valid JSON, but its root is not an object, which is enough to set the flag.
  ZQParseJsonConfig::parseProjectInfo("[]");
  // An ASSERT, because without a raised flag the check after the second parse would prove nothing.
  ASSERT_TRUE(ZQParseJsonConfig::projectInfoError);
  // Nothing is reset between the two calls, so the flag can only have been lowered by the parser
  // itself.
  ZQParseJsonConfig::parseProjectInfo(GoodProject().dump());
  EXPECT_FALSE(ZQParseJsonConfig::projectInfoError);
  // A failed parse does not block a later one: the record goes from not loaded to loaded.
  EXPECT_TRUE(ZQProjectInfoInside::_loaded);
}

}  // namespace
}  // namespace configtest
