#pragma once
// Facts about the running application and the device it runs on, each with an override so a
// test or the runner can pretend to be another device ("an Android phone in Russian").

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Where the application runs. The three Windows Store kinds differ by processor.
enum class RuntimePlatform {
  LinuxPlayer,
  LinuxEditor,
  WindowsPlayer,
  WindowsEditor,
  OSXPlayer,
  OSXEditor,
  Android,
  IPhonePlayer,
  tvOS,
  WSAPlayerX86,
  WSAPlayerX64,
  WSAPlayerARM,
  WP8Player,
  WebGL,
};

/// The enumerator's name ("Android", "IPhonePlayer", ...).
std::string_view ToString(RuntimePlatform platform);
/// Enumerator name, letter case ignored, surrounding white space ignored; nullopt otherwise.
[[nodiscard]] std::optional<RuntimePlatform> ParseRuntimePlatform(std::string_view text);

/// Device languages; the values are stored as 32-bit integers and must not be renumbered.
enum class SystemLanguage : int {
  Afrikaans = 0,
  Arabic,
  Basque,
  Belarusian,
  Bulgarian,
  Catalan,
  Chinese,
  Czech,
  Danish,
  Dutch,
  English,  // 10
  Estonian,
  Faroese,
  Finnish,
  French,
  German,
  Greek,
  Hebrew,
  Hungarian,
  Icelandic,
  Indonesian,  // 20
  Italian,
  Japanese,
  Korean,
  Latvian,
  Lithuanian,
  Norwegian,
  Polish,
  Portuguese,
  Romanian,
  Russian,  // 30
  SerboCroatian,
  Slovak,
  Slovenian,
  Spanish,
  Swedish,
  Thai,
  Turkish,
  Ukrainian,
  Vietnamese,
  ChineseSimplified,  // 40
  ChineseTraditional,
  Unknown,
};

/// Number of named system languages (Unknown included).
inline constexpr int kSystemLanguageCount = 43;

/// The language's name ("Russian"); a value outside the named ones prints as its number.
std::string ToString(SystemLanguage language);
/// A name (letter case significant) or a decimal 32-bit integer, surrounding white space
/// ignored; nullopt for anything else. A number is taken as the value even when unnamed.
[[nodiscard]] std::optional<SystemLanguage> ParseSystemLanguage(std::string_view text);
/// Language of a POSIX locale name such as "ru_RU.UTF-8", "pt-BR", "zh_TW", "sr@latin";
/// English for "C", "POSIX", empty or unrecognised names.
SystemLanguage LanguageFromLocale(std::string_view locale);

/// How the internet can be reached.
enum class NetworkReachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork
};

class Application {
 public:
  /// LinuxPlayer unless overridden.
  static RuntimePlatform platform();
  static void SetPlatform(RuntimePlatform platform);
  /// Runs inside the development editor: the override, else whether the platform is an editor one.
  static bool isEditor();
  static void SetEditor(bool editor);
  /// A development build (development-only screens show): the override, else `isEditor()`.
  static bool isDebugBuild();
  static void SetDebugBuild(bool debugBuild);
  /// Application version text, "1.0.0" unless overridden.
  static const std::string& version();
  static void SetVersion(std::string version);

  /// Asks the engine to stop after the current frame.
  static void Quit();
  static bool quitRequested();

  /// Opens an http, https or mailto URL in the desktop's handler; anything else is refused with
  /// a warning and false. Accepted URLs are recorded; they are launched only when
  /// `SetOpenUrlForReal(true)` (off by default, so tests never start a browser).
  [[nodiscard]] static bool OpenURL(std::string_view url);
  /// Accepted URLs in call order.
  static const std::vector<std::string>& openedUrls();
  static void SetOpenUrlForReal(bool forReal);
  /// Whether the URL's scheme may be opened (http://, https://, mailto:; case ignored).
  static bool IsOpenableUrl(std::string_view url);

  /// Folder for stored data (preferences, caches); set by the engine at start-up, empty before.
  static const std::filesystem::path& persistentDataPath();
  static void SetPersistentDataPath(std::filesystem::path path);

  /// The device's language: the override, else LC_ALL, LC_MESSAGES or LANG (the first set),
  /// read on first use.
  static SystemLanguage systemLanguage();
  static void SetSystemLanguage(SystemLanguage language);

  /// ReachableViaLocalAreaNetwork unless overridden.
  static NetworkReachability internetReachability();
  static void SetInternetReachability(NetworkReachability reachability);

  /// Frames per second the backend aims for; -1 (the default) means the platform's default.
  static int targetFrameRate();
  static void SetTargetFrameRate(int framesPerSecond);

  /// Back to defaults; overrides cleared, recorded URLs and the quit request dropped.
  static void Reset();
};

}  // namespace engine
