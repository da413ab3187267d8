#pragma once
// The project's settings as read from zq_project.txt: one process-wide record, filled once at
// start-up by ZQParseJsonConfig::parseProjectInfo and not changed afterwards.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZQConfigsParser {

/// Where the banner sits: x is "left", "center" or "right"; y is "top", "center" or "bottom".
struct banPos {
  std::string x;
  std::string y;
};

/// One quality rule of the project: devices with at least `ram` megabytes get `qualityLevel`.
struct CustomQualitySetting {
  /// Device memory threshold, megabytes.
  std::int32_t ram = 0;
  /// Index of the engine's quality level.
  std::int32_t qualityLevel = 0;
  /// Texture size reduction level (0 = full size).
  std::int32_t masterTextureLimit = 0;
};

class ZQProjectInfoInside {
 public:
  static constexpr std::string_view ZQ_PROJECT_FILE_NAME = "zq_project.txt";
  static constexpr std::string_view PROJECT_INFO_KEY = "project_info";
  static constexpr std::string_view BANNER_METHOD_KEY = "banner_method";
  static constexpr std::string_view QUALITY_SETTINGS_KEY = "quality_settings";
  static constexpr std::string_view MASTER_TEXTURE_LIMIT_KEY = "master_texture_limit";
  static constexpr std::string_view QUALITY_LEVEL_KEY = "quality_level";
  static constexpr std::string_view RAM_KEY = "ram";
  /// Declared for the file's authors; nothing reads it.
  static constexpr std::string_view LOCALIZATION_PATH_KEY = "localization_path";
  static constexpr std::string_view BANNER_POSITION_KEY = "banner_position";
  static constexpr std::string_view AVAILABLE_LANGUAGES_KEY = "available_languages";
  static constexpr std::string_view ORIENTATION_KEY = "orientation";
  static constexpr std::string_view RESOLUTION_KEY = "resolutions";
  static constexpr std::string_view DISABLE_AUTO_INTERSTITIAL_KEY = "disable_auto_interstitial";
  static constexpr std::string_view CROSS_AD_KEY = "cross_ad";
  static constexpr std::string_view AD_AT_THE_START_KEY = "advertising_at_the_start";
  static constexpr std::string_view START_SCREEN_OPACITY_KEY = "start_screen_opacity";
  static constexpr std::string_view ENABLE_ZQLOGGER_CONSOLE_KEY = "enable_zqlogger_console";
  static constexpr std::string_view CUSTOM_CODE_DEBUG_KEY = "custom_code_debug";
  static constexpr std::string_view DEBUG_MODE_FOR_PLUGINS_KEY = "debug_mode_for_plugins";
  static constexpr std::string_view INTERSTITIAL_DELAY_KEY = "interstitial_delay";
  static constexpr std::string_view AUTO_INTERSTITIAL_SCENES_KEY = "auto_interstitial_scenes";
  static constexpr std::string_view EVENT_CONSOLE = "event-console";
  static constexpr std::string_view APP_ID = "app_id";
  static constexpr std::string_view BALANCER_APP_ID = "balancer_app_id";
  static constexpr std::string_view OFFERS_APP_ID = "offers_app_id";

  static inline std::vector<std::string> availableLanguages;
  static inline std::vector<std::string> resolutions;
  static inline std::string bannerMethod;
  static inline banPos bannerPosition;
  static inline std::string orientation;
  /// Unset when the file has no "quality_settings" array.
  static inline std::optional<std::vector<CustomQualitySetting>> customQualitySettings;
  static inline bool disableAutoInterstitial = false;
  static inline bool crossAd = false;
  static inline bool advertisingAtTheStart = false;
  static inline float startScreenOpacity = 0;
  /// Unset unless the file gives a JSON string; any text (even "false") enables the console.
  static inline std::optional<std::string> enableZQLoggerConsole;
  /// "True", "False", or empty when the file gives no JSON boolean.
  static inline std::string customCodeDebug;
  static inline std::vector<std::string> debugModeForPlugins;
  static inline int interstitialDelay = 0;
  /// Null when the file has no such array; shared with every ZQProjectInfo copy.
  static inline std::shared_ptr<std::vector<std::string>> autoInterstitialScenes;
  static inline bool eventConsole = false;
  static inline std::int32_t app_id = 0;
  static inline std::int32_t balancer_app_id = 0;
  static inline std::int32_t offers_app_id = 0;
  /// True once the whole file was accepted.
  static inline bool _loaded = false;

  /// Back to the state before any parse (test fixtures).
  static void Reset();
};

}  // namespace ZQConfigsParser
