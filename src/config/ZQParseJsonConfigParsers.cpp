// The two file parsers and the loader's statics: everything of the loader that needs no running
// engine, so that the parsers can be driven alone (fuzzing, tools).

#include <memory>
#include <utility>

#include "config/ConfigJson.hpp"
#include "config/ZQBuildParamsInside.hpp"
#include "config/ZQParseJsonConfig.hpp"
#include "config/ZQProjectInfoInside.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Text.hpp"

namespace ZQConfigsParser {

// Not inline in the header, unlike the other statics, so it needs exactly this one definition.
ZQLogging::ZQLogger ZQParseJsonConfig::zqLogger("ZQConfigParser: ");

namespace {

// Only the output depends on `printDebug`; callers build the message text either way.
void Debug(const std::string& message) {
  if (ZQParseJsonConfig::printDebug) ZQParseJsonConfig::zqLogger.Log(message);
}

// One fatal problem of a file: the message at error level, the file's error flag, a quit request.
// Thrown inside a parser and caught at its top, so every check reads as one line.
struct Fatal {
  std::string message;
};

// Reads a required text member: missing, of another type, empty, or (with `allowed`) not one of
// the allowed values are each fatal with their own message. `field` is the message's head
// ("zq_builds.txt: build_params: bundle").
std::string RequiredText(const ConfigJson::Value& object, std::string_view key,
                         const std::string& field,
                         const std::vector<std::string>* allowed = nullptr) {
  // The checks run from general to specific, so the first that fails picks the message. With field
  // "zq_builds.txt: build_params: bundle", a value of "" ends as "zq_builds.txt: build_params:
  // bundle field is empty!".
  const auto* value = ConfigJson::Member(object, key);
  if (value == nullptr) throw Fatal{field + " field parsing failed!"};
  if (!ConfigJson::IsString(*value)) throw Fatal{field + " field has invalid type!"};
  std::string text = ConfigJson::AsString(*value);
  if (text.empty()) throw Fatal{field + " field is empty!"};
  // Without `allowed` any text that is not empty passes, as for bundle or payment.
  if (allowed != nullptr && !ZQParseJsonConfig::IsValid(text, *allowed))
    throw Fatal{field + " field has invalid value!"};
  return text;
}

// Accepts a JSON boolean and nothing else: a quoted "true" is a text and gets the invalid type
// message. There is no default, so a missing member is fatal too.
bool RequiredBool(const ConfigJson::Value& object, std::string_view key, const std::string& field) {
  const auto* value = ConfigJson::Member(object, key);
  if (value == nullptr) throw Fatal{field + " field parsing failed!"};
  if (!ConfigJson::IsBool(*value)) throw Fatal{field + " field has invalid type!"};
  return ConfigJson::AsBool(*value);
}

// Each element's text form; a member that is missing or not an array is fatal.
std::vector<std::string> RequiredTexts(const ConfigJson::Value& object, std::string_view key,
                                       const std::string& field, const std::string& debugName) {
  const auto* value = ConfigJson::Member(object, key);
  // Unlike in RequiredText, a missing member and one of the wrong type share one message.
  if (value == nullptr || !ConfigJson::IsArray(*value))
    throw Fatal{field + " field parsing failed!"};
  std::vector<std::string> texts;
  for (const auto& element : ConfigJson::Elements(*value)) {
    // Elements are converted rather than checked for type, so no element is rejected here. An
    // empty array is accepted too and gives an empty list.
    texts.push_back(ConfigJson::TextForm(element));
    // The element is already in the list, so its index is the size less one: after the first push
    // the size is 1 and the log shows [0].
    Debug(debugName + "[" + std::to_string(texts.size() - 1) + "] = " + texts.back());
  }
  return texts;
}

// Returns to the parser's catch block after asking to quit, so that block must itself leave the
// parser before the loaded flag is set. `errorFlag` is the flag of the file being parsed.
void ReportFatal(const std::string& message, bool& errorFlag) {
  ZQParseJsonConfig::zqLogger.LogError(message);
  errorFlag = true;
  engine::Application::Quit();
}

}  // namespace

// Compares the whole text and its case: "Release" does not match "release". An empty list matches
// nothing.
bool ZQParseJsonConfig::IsValid(std::string_view element, const std::vector<std::string>& list) {
  try {
    for (const auto& entry : list) {
      if (entry == element) return true;
    }
  } catch (const std::exception& e) {
    zqLogger.Log(std::string("Error IsValid. Message: ") + e.what());
  }
  return false;
}

void ZQParseJsonConfig::ResetStatics() {
  instance.Reset();
  isInit = false;
  Init.Clear();
  printDebug = false;
  projectInfoError = false;
  buildParamsError = false;
  // Repeats the initial value in the header; the two have to be changed together.
  urlReadTimeoutMs = 10000;
  // Lowers both loaded flags as well, so EndInit does nothing again until both files have been
  // parsed anew.
  ZQBuildParamsInside::Reset();
  ZQProjectInfoInside::Reset();
}

// --- zq_builds.txt ---------------------------------------------------------------------------

void ZQParseJsonConfig::parseBuildParams(const std::string& text) {
  using Record = ZQBuildParamsInside;
  // Cleared on entry so that the flag tells about this parse and not an earlier one.
  buildParamsError = false;
  Debug("zq_builds.txt parse:");
  try {
    const auto root = ConfigJson::Decode(text);
    if (!ConfigJson::IsObject(root)) throw Fatal{"zq_builds.txt parsing failed!"};
    const auto* list = ConfigJson::Member(root, Record::BUILD_PARAMS_KEY);
    if (list == nullptr || !ConfigJson::IsArray(*list))
      throw Fatal{"zq_builds.txt: build_params field parsing failed!"};
    const auto& elements = ConfigJson::Elements(*list);
    // Has to come before front(), which is undefined on an empty container.
    if (elements.empty()) throw Fatal{"zq_builds.txt: build_params field is empty!"};
    // Only the first element is used; further ones are ignored without a message.
    const auto& params = elements.front();
    if (!ConfigJson::IsObject(params))
      throw Fatal{"zq_builds.txt: build_params[0] field parsing failed!"};

    const std::string head = "zq_builds.txt: build_params: ";
    // From here on each value goes into the record as soon as it passes. A fatal problem further
    // down leaves the earlier fields filled, which is why readers have to look at `_loaded` first.
    Record::bundle = RequiredText(params, Record::BUNDLE_KEY, head + "bundle");
    Debug("ZQBuildParams.bundle = " + Record::bundle);
    Record::innerID = RequiredText(params, Record::INNER_ID_KEY, head + "innerID");
    Debug("ZQBuildParams.innerID = " + Record::innerID);
    Record::platform = RequiredText(params, Record::PLATFORM_KEY, head + "platform");
    Debug("ZQBuildParams.platform = " + Record::platform);
    // No Debug line follows because RequiredTexts logs each element itself, under the name given
    // as its last argument.
    Record::language =
        RequiredTexts(params, Record::LANGUAGE_KEY, head + "language", "ZQBuildParams.language");
    Record::payment = RequiredText(params, Record::PAYMENT_KEY, head + "payment");
    Debug("ZQBuildParams.payment = " + Record::payment);
    Record::unlock = RequiredBool(params, Record::UNLOCK_KEY, head + "unlock");
    Debug("ZQBuildParams.unlock = " + engine::BoolText(Record::unlock));
    Record::hasBanner = RequiredBool(params, Record::HAS_BANNER_KEY, head + "has_banner");
    Debug("ZQBuildParams.hasBanner = " + engine::BoolText(Record::hasBanner));
    // The one build parameter held to a fixed list: "release", "test" or "screenshot".
    // GCCStaticData::GetMod later compares it with "release".
    Record::build_type =
        RequiredText(params, Record::BUILD_TYPE_KEY, head + "build_type", &validValuesBuildType);
    Debug("ZQBuildParams.buildType = " + Record::build_type);
  } catch (const Fatal& fatal) {
    ReportFatal(fatal.message, buildParamsError);
    // Skips the success message and the loaded flag below.
    return;
  }
  Debug("zq_builds.txt was parsed successfully!");
  // Set last, once each required field has passed. EndInit takes this flag as the sign that the
  // build half is complete.
  Record::_loaded = true;
}

// --- zq_project.txt --------------------------------------------------------------------------

void ZQParseJsonConfig::parseProjectInfo(const std::string& text) {
  using Record = ZQProjectInfoInside;
  projectInfoError = false;
  Debug("zq_project.txt parse:");
  try {
    const auto root = ConfigJson::Decode(text);
    if (!ConfigJson::IsObject(root)) throw Fatal{"zq_project.txt field parsing failed!"};
    const auto* info = ConfigJson::Member(root, Record::PROJECT_INFO_KEY);
    if (info == nullptr || !ConfigJson::IsObject(*info))
      throw Fatal{"zq_project.txt: project_info field parsing failed!"};

    const std::string head = "zq_project.txt: project_info: ";
    Record::availableLanguages =
        RequiredTexts(*info, Record::AVAILABLE_LANGUAGES_KEY, head + "available_languages",
                      "ZQProjectInfo.availableLanguages");

    // Optional: when the member is missing or not an array, the record's setting is left as it was
    // and no error is raised.
    if (const auto* settings = ConfigJson::Member(*info, Record::QUALITY_SETTINGS_KEY);
        settings != nullptr && ConfigJson::IsArray(*settings)) {
      std::vector<CustomQualitySetting> parsed;
      for (const auto& element : ConfigJson::Elements(*settings)) {
        CustomQualitySetting setting;
        // An element that is not an object still adds a rule of zeros, so positions match the
        // file. For example, [5, {"ram": 2048}] gives the rules 0/0/0 and 2048/0/0.
        if (ConfigJson::IsObject(element)) {
          setting.ram = ConfigJson::Int32Member(element, Record::RAM_KEY).value_or(0);
          setting.qualityLevel =
              ConfigJson::Int32Member(element, Record::QUALITY_LEVEL_KEY).value_or(0);
          setting.masterTextureLimit =
              ConfigJson::Int32Member(element, Record::MASTER_TEXTURE_LIMIT_KEY).value_or(0);
        }
        parsed.push_back(setting);
      }
      // An empty array therefore gives a set but empty list, which the record tells apart from an
      // unset one.
      Record::customQualitySettings = std::move(parsed);
    }

    Record::bannerMethod = RequiredText(*info, Record::BANNER_METHOD_KEY, head + "banner_method",
                                        &validValuesBannerMethod);
    Debug("ZQProjectInfo.bannerMethod = " + Record::bannerMethod);

    const auto* position = ConfigJson::Member(*info, Record::BANNER_POSITION_KEY);
    if (position == nullptr || !ConfigJson::IsObject(*position))
      throw Fatal{head + "banner_position field parsing failed!"};
    // Filled as a local first, so the record gets both coordinates or, when either is rejected,
    // neither.
    banPos bannerPosition;
    bannerPosition.x =
        RequiredText(*position, "x", head + "banner_position: x", &validValuesBannerPositionX);
    bannerPosition.y =
        RequiredText(*position, "y", head + "banner_position: y", &validValuesBannerPositionY);
    Record::bannerPosition = std::move(bannerPosition);

    Record::orientation =
        RequiredText(*info, Record::ORIENTATION_KEY, head + "orientation", &validValuesOrientation);
    Debug("ZQProjectInfo.orientation = " + Record::orientation);
    Record::resolutions = RequiredTexts(*info, Record::RESOLUTION_KEY, head + "resolutions",
                                        "ZQProjectInfo.resolutions");

    // The framework switches sit at the root, each optional with its own default.
    Record::disableAutoInterstitial =
        ConfigJson::BoolMember(root, Record::DISABLE_AUTO_INTERSTITIAL_KEY).value_or(false);
    Record::crossAd = ConfigJson::BoolMember(root, Record::CROSS_AD_KEY).value_or(false);
    // The three identifiers fall back to 0, so a missing one cannot be told from a 0 in the file.
    Record::app_id = ConfigJson::Int32Member(root, Record::APP_ID).value_or(0);
    Record::balancer_app_id = ConfigJson::Int32Member(root, Record::BALANCER_APP_ID).value_or(0);
    Record::offers_app_id = ConfigJson::Int32Member(root, Record::OFFERS_APP_ID).value_or(0);
    // The fallback is true although the record starts with false: a file without this key turns
    // the option on.
    Record::advertisingAtTheStart =
        ConfigJson::BoolMember(root, Record::AD_AT_THE_START_KEY).value_or(true);
    Record::startScreenOpacity =
        ConfigJson::FloatMember(root, Record::START_SCREEN_OPACITY_KEY).value_or(0.95f);
    // Cleared first, so a text from an earlier parse does not remain when this file gives none.
    Record::enableZQLoggerConsole.reset();
    if (const auto* console = ConfigJson::Member(root, Record::ENABLE_ZQLOGGER_CONSOLE_KEY);
        console != nullptr && ConfigJson::IsString(*console)) {
      Record::enableZQLoggerConsole = ConfigJson::AsString(*console);
    }
    const auto debug = ConfigJson::BoolMember(root, Record::CUSTOM_CODE_DEBUG_KEY);
    // Keeps three states in one text: an absent boolean gives an empty text, not the text for
    // false.
    Record::customCodeDebug = debug ? engine::BoolText(*debug) : std::string();
    Record::debugModeForPlugins = ConfigJson::TextsMember(root, Record::DEBUG_MODE_FOR_PLUGINS_KEY)
                                      .value_or(std::vector<std::string>{});
    // The fallback of 60 applies only after a parse; before it the record holds 0.
    Record::interstitialDelay =
        ConfigJson::Int32Member(root, Record::INTERSTITIAL_DELAY_KEY).value_or(60);
    if (auto scenes = ConfigJson::TextsMember(root, Record::AUTO_INTERSTITIAL_SCENES_KEY)) {
      // Makes a new list instead of changing the old one, so ZQProjectInfo copies taken before
      // this parse keep the list they had. Without the member the record's pointer stays as it is.
      Record::autoInterstitialScenes =
          std::make_shared<std::vector<std::string>>(std::move(*scenes));
    }
    Record::eventConsole = ConfigJson::BoolMember(root, Record::EVENT_CONSOLE).value_or(false);
  } catch (const Fatal& fatal) {
    ReportFatal(fatal.message, projectInfoError);
    return;
  }
  Debug("zq_project.txt was parsed successfully!");
  // Reached only when the required members of project_info have passed; the optional switches at
  // the root cannot stop it by being absent.
  Record::_loaded = true;
}

}  // namespace ZQConfigsParser
