/*
 * Keeps the application's process-wide settings in one ApplicationState and converts platform and
 * language names to and from text. The static Application methods read and write that state
 * through ApplicationStatics. Values nobody has set are derived when asked for: the editor flag
 * from the platform, the debug flag from the editor flag, and the language from the environment.
 * URLs pass a scheme check before they are recorded and, if enabled, launched. Reset puts every
 * setting back to its default.
 */
#include "engine/platform/Application.hpp"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "engine/platform/LaunchUrl.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Text.hpp"

namespace engine {
namespace {

// Indexed by the value of RuntimePlatform, and ParseRuntimePlatform casts the index back, so the
// order must follow the enumerators.
constexpr std::array<std::string_view, 14> kPlatformNames = {
    "LinuxPlayer",  "LinuxEditor",  "WindowsPlayer", "WindowsEditor", "OSXPlayer",
    "OSXEditor",    "Android",      "IPhonePlayer",  "tvOS",          "WSAPlayerX86",
    "WSAPlayerX64", "WSAPlayerARM", "WP8Player",     "WebGL",
};

// Indexed by the value of SystemLanguage in both directions, so a new language needs its name at
// the matching place. Too few names would still compile and leave empty entries at the end.
constexpr std::array<std::string_view, kSystemLanguageCount> kLanguageNames = {
    "Afrikaans",
    "Arabic",
    "Basque",
    "Belarusian",
    "Bulgarian",
    "Catalan",
    "Chinese",
    "Czech",
    "Danish",
    "Dutch",
    "English",
    "Estonian",
    "Faroese",
    "Finnish",
    "French",
    "German",
    "Greek",
    "Hebrew",
    "Hungarian",
    "Icelandic",
    "Indonesian",
    "Italian",
    "Japanese",
    "Korean",
    "Latvian",
    "Lithuanian",
    "Norwegian",
    "Polish",
    "Portuguese",
    "Romanian",
    "Russian",
    "SerboCroatian",
    "Slovak",
    "Slovenian",
    "Spanish",
    "Swedish",
    "Thai",
    "Turkish",
    "Ukrainian",
    "Vietnamese",
    "ChineseSimplified",
    "ChineseTraditional",
    "Unknown",
};

// Maps a lower-case language code to a language; several codes may share one, as "he" and "iw" do.
// The Chinese variants are not in the table because LanguageFromLocale picks them by territory.
struct LocaleCode {
  std::string_view code;
  SystemLanguage language;
};

// ISO 639 codes (two letters, and the old or three-letter forms glibc still uses).
constexpr LocaleCode kLocaleCodes[] = {
    {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},
    {"eu", SystemLanguage::Basque},        {"be", SystemLanguage::Belarusian},
    {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"zh", SystemLanguage::Chinese},       {"cs", SystemLanguage::Czech},
    {"da", SystemLanguage::Danish},        {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English},       {"et", SystemLanguage::Estonian},
    {"fo", SystemLanguage::Faroese},       {"fi", SystemLanguage::Finnish},
    {"fr", SystemLanguage::French},        {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek},         {"he", SystemLanguage::Hebrew},
    {"iw", SystemLanguage::Hebrew},        {"hu", SystemLanguage::Hungarian},
    {"is", SystemLanguage::Icelandic},     {"id", SystemLanguage::Indonesian},
    {"in", SystemLanguage::Indonesian},    {"it", SystemLanguage::Italian},
    {"ja", SystemLanguage::Japanese},      {"ko", SystemLanguage::Korean},
    {"lv", SystemLanguage::Latvian},       {"lt", SystemLanguage::Lithuanian},
    {"no", SystemLanguage::Norwegian},     {"nb", SystemLanguage::Norwegian},
    {"nn", SystemLanguage::Norwegian},     {"pl", SystemLanguage::Polish},
    {"pt", SystemLanguage::Portuguese},    {"ro", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian},       {"sh", SystemLanguage::SerboCroatian},
    {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian},
    {"bs", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
    {"sl", SystemLanguage::Slovenian},     {"es", SystemLanguage::Spanish},
    {"sv", SystemLanguage::Swedish},       {"th", SystemLanguage::Thai},
    {"tr", SystemLanguage::Turkish},       {"uk", SystemLanguage::Ukrainian},
    {"vi", SystemLanguage::Vietnamese},
};

// An empty optional means that nobody has set the value, which is different from one set to false
// or to the default.
struct ApplicationState {
  std::optional<RuntimePlatform> platform;
  std::optional<bool> editor;
  std::optional<bool> debugBuild;
  std::string version = "1.0.0";
  bool quitRequested = false;
  std::vector<std::string> openedUrls;
  bool openUrlForReal = false;
  std::filesystem::path persistentDataPath;
  std::optional<SystemLanguage> language;
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  int targetFrameRate = -1;
};

ApplicationState& ApplicationStatics() {
  // Built on first use, so calls from other static initialisers find it ready.
  static ApplicationState state;
  return state;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  // Only the text is lowered, so the prefix must be passed in lower case.
  return text.size() >= prefix.size() && engine::ToLower(text.substr(0, prefix.size())) == prefix;
}

SystemLanguage LanguageFromEnvironment() {
  // In POSIX order of precedence. The first variable that is not empty decides, even if its
  // language is unknown: LC_ALL=C gives English although LANG says de_DE, while an empty LC_ALL
  // lets LANG give German.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return LanguageFromLocale(value);
  }
  return SystemLanguage::English;
}

}  // namespace

std::string_view ToString(RuntimePlatform platform) {
  // A negative value turns into a huge index here, so the one comparison below catches both ends.
  const auto index = static_cast<std::size_t>(platform);
  return index < kPlatformNames.size() ? kPlatformNames[index] : "Unknown";
}

// Ignores case and surrounding space, so " webgl " gives WebGL. "Unknown", which ToString returns
// for a value outside the table, is not accepted back.
std::optional<RuntimePlatform> ParseRuntimePlatform(std::string_view text) {
  const std::string wanted = engine::ToLower(engine::Trim(text));
  for (std::size_t i = 0; i < kPlatformNames.size(); ++i) {
    if (engine::ToLower(kPlatformNames[i]) == wanted) return static_cast<RuntimePlatform>(i);
  }
  return std::nullopt;
}

std::string ToString(SystemLanguage language) {
  const int value = static_cast<int>(language);
  if (value >= 0 && value < kSystemLanguageCount)
    return std::string(kLanguageNames[static_cast<std::size_t>(value)]);
  // A value outside the table is written as its number, which ParseSystemLanguage reads back: 100
  // becomes "100" and then 100 again.
  return std::to_string(value);
}

// Accepts an exact, case-sensitive name or a whole decimal number. The number is not checked
// against the table, so values without a name survive a round trip.
std::optional<SystemLanguage> ParseSystemLanguage(std::string_view text) {
  text = engine::Trim(text);
  // Also keeps the front() call below off an empty view.
  if (text.empty()) return std::nullopt;
  for (std::size_t i = 0; i < kLanguageNames.size(); ++i) {
    if (kLanguageNames[i] == text) return static_cast<SystemLanguage>(i);
  }
  std::string_view digits = text;
  if (digits.front() == '+') digits.remove_prefix(1);  // from_chars takes '-' but not '+'
  // digits differs from text only when a plus was removed, and then a digit must follow: "+5"
  // gives 5, while "+" and "+-5" are refused. Without a plus, from_chars judges the text, so "-5"
  // passes.
  if (digits.empty() ||
      !(std::isdigit(static_cast<unsigned char>(digits.front())) || digits == text)) {
    return std::nullopt;
  }
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Refuses numbers that overflow an int and text with anything after the number, such as "12abc".
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return static_cast<SystemLanguage>(value);
}

// "pt_BR.UTF-8" splits into "pt" and "br" and gives Portuguese; the territory matters only for
// Chinese.
SystemLanguage LanguageFromLocale(std::string_view locale) {
  locale = engine::Trim(locale);
  // language[_territory][.codeset][@modifier]; "-" is accepted as a territory separator too.
  const auto languageEnd = locale.find_first_of("_-.@");
  // With no separator languageEnd is npos, and substr then takes the whole text.
  const std::string language = engine::ToLower(locale.substr(0, languageEnd));
  std::string territory;
  // A codeset or modifier directly after the language, as in "sr@latin", leaves the territory
  // empty.
  if (languageEnd != std::string_view::npos &&
      (locale[languageEnd] == '_' || locale[languageEnd] == '-')) {
    const auto rest = locale.substr(languageEnd + 1);
    territory = engine::ToLower(rest.substr(0, rest.find_first_of(".@")));
  }
  if (language == "zh") {
    // The script names are matched as well, so "zh-Hans" and "zh_CN" both give the simplified
    // form.
    if (territory == "cn" || territory == "sg" || territory == "hans")
      return SystemLanguage::ChineseSimplified;
    if (territory == "tw" || territory == "hk" || territory == "mo" || territory == "hant") {
      return SystemLanguage::ChineseTraditional;
    }
    return SystemLanguage::Chinese;
  }
  for (const auto& entry : kLocaleCodes) {
    if (entry.code == language) return entry.language;
  }
  // Also the result for "C", "POSIX" and an empty text.
  return SystemLanguage::English;
}

RuntimePlatform Application::platform() {
  return ApplicationStatics().platform.value_or(RuntimePlatform::LinuxPlayer);
}
void Application::SetPlatform(RuntimePlatform platform) {
  ApplicationStatics().platform = platform;
}

bool Application::isEditor() {
  const auto& s = ApplicationStatics();
  // An explicit SetEditor wins over the platform; until then the answer follows each SetPlatform.
  if (s.editor) return *s.editor;
  const RuntimePlatform p = platform();
  return p == RuntimePlatform::LinuxEditor || p == RuntimePlatform::WindowsEditor ||
         p == RuntimePlatform::OSXEditor;
}
void Application::SetEditor(bool editor) { ApplicationStatics().editor = editor; }

bool Application::isDebugBuild() {
  const auto& s = ApplicationStatics();
  // Falls back through isEditor: setting WindowsEditor alone makes both flags true, and a later
  // SetEditor(false) turns both off.
  return s.debugBuild ? *s.debugBuild : isEditor();
}
void Application::SetDebugBuild(bool debugBuild) { ApplicationStatics().debugBuild = debugBuild; }

// Refers to the stored string, so the text behind it changes with SetVersion and Reset; copy it to
// keep it.
const std::string& Application::version() { return ApplicationStatics().version; }
void Application::SetVersion(std::string version) {
  ApplicationStatics().version = std::move(version);
}

// Only raises a flag for quitRequested() to report; it ends nothing itself, and Reset lowers the
// flag again.
void Application::Quit() { ApplicationStatics().quitRequested = true; }
bool Application::quitRequested() { return ApplicationStatics().quitRequested; }

bool Application::IsOpenableUrl(std::string_view url) {
  for (const char c : url) {
    // char may be signed: the UTF-8 byte 0xC3 would then be -61 and count as a control character
    // below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return false;
  }
  for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
    if (StartsWithNoCase(url, scheme)) return url.size() > scheme.size();
  }
  constexpr std::string_view kMail = "mailto:";
  return StartsWithNoCase(url, kMail) && url.size() > kMail.size();
}

// True means that the URL was accepted and recorded, not that anything opened. Refused URLs are
// logged and leave openedUrls() unchanged.
bool Application::OpenURL(std::string_view url) {
  if (!IsOpenableUrl(url)) {
    Log::Warning("OpenURL refused \"" + std::string(url) +
                 "\": only http, https and mailto URLs are opened");
    return false;
  }
  auto& s = ApplicationStatics();
  s.openedUrls.emplace_back(url);
  // Passes the recorded string, which owns its characters, not the caller's view.
  if (s.openUrlForReal) platform_detail::LaunchUrl(s.openedUrls.back());
  return true;
}

const std::vector<std::string>& Application::openedUrls() {
  return ApplicationStatics().openedUrls;
}
void Application::SetOpenUrlForReal(bool forReal) { ApplicationStatics().openUrlForReal = forReal; }

const std::filesystem::path& Application::persistentDataPath() {
  return ApplicationStatics().persistentDataPath;
}
void Application::SetPersistentDataPath(std::filesystem::path path) {
  ApplicationStatics().persistentDataPath = std::move(path);
}

SystemLanguage Application::systemLanguage() {
  auto& s = ApplicationStatics();
  // The environment is read once and the result kept, so later changes to the variables show only
  // after Reset. A language set beforehand means it is not read at all.
  if (!s.language) s.language = LanguageFromEnvironment();
  return *s.language;
}
void Application::SetSystemLanguage(SystemLanguage language) {
  ApplicationStatics().language = language;
}

NetworkReachability Application::internetReachability() {
  return ApplicationStatics().reachability;
}
void Application::SetInternetReachability(NetworkReachability reachability) {
  ApplicationStatics().reachability = reachability;
}

int Application::targetFrameRate() { return ApplicationStatics().targetFrameRate; }
void Application::SetTargetFrameRate(int framesPerSecond) {
  ApplicationStatics().targetFrameRate = framesPerSecond;
}

// Assigns into the same object, so references handed out earlier stay valid and show the defaults.
// It also empties the recorded URLs and forgets the cached language.
void Application::Reset() { ApplicationStatics() = ApplicationState{}; }

}  // namespace engine
