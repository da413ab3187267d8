#pragma once
// Reads the build's two configuration files from the streaming assets (zq_builds.txt, then
// zq_project.txt), validates them into ZQBuildParamsInside and ZQProjectInfoInside, and tells
// every waiting component once both are loaded. A bad file is fatal: its message is logged at
// error level and the application is asked to quit.
//
// Lives on a scene object "ZQConfigsParser" that survives scene loads; exactly one loader stays
// alive. The statics are per process; `ResetStatics()` puts them back for test fixtures.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/ZQBuildParams.hpp"
#include "config/ZQProjectInfo.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "logging/ZQLogger.hpp"

namespace ZQConfigsParser {

class ZQParseJsonConfig : public engine::Component {
 public:
  /// The live loader; empty until one has reached its first frame.
  static inline engine::Ref<ZQParseJsonConfig> instance;
  /// Both files are loaded; never goes back to false.
  static inline bool isInit = false;
  /// Raised once, when both files are loaded. Subscribers stay registered.
  static inline engine::Event<> Init;
  /// When true the parsers log each accepted value and the start and success of each parse.
  static inline bool printDebug = false;
  /// The project file failed to read or parse.
  static inline bool projectInfoError = false;
  /// The build file failed to read or parse.
  static inline bool buildParamsError = false;
  /// Time limit of reading a file by web request (streaming assets at a URL), in milliseconds;
  /// 10 s by default.
  static inline long urlReadTimeoutMs = 10000;
  /// Prefix "ZQConfigParser: ".
  static ZQLogging::ZQLogger zqLogger;

  static inline const std::vector<std::string> validValuesBannerPositionX{"left", "center",
                                                                          "right"};
  static inline const std::vector<std::string> validValuesBannerPositionY{"top", "center",
                                                                          "bottom"};
  static inline const std::vector<std::string> validValuesBuildType{"release", "test",
                                                                    "screenshot"};
  static inline const std::vector<std::string> validValuesBannerMethod{
      "none", "file", "check", "mapp", "xml", "del", "script"};
  static inline const std::vector<std::string> validValuesOrientation{"ll", "lr", "p", "pud", "ar"};

  /// Calls `callback` at once when both files are loaded, otherwise when `Init` fires.
  static void isParseEnd(std::function<void()> callback);
  /// Sets `isInit` and raises `Init` when both records are loaded; otherwise does nothing.
  static void EndInit();
  /// A copy of the build parameters, or nothing when they are not loaded.
  static std::optional<ZQBuildParams> GetZQBuildParams();
  /// A copy of the project settings, or nothing when they are not loaded.
  static std::optional<ZQProjectInfo> GetZQProjectInfo();
  /// True when `list` holds a text equal to `element` (ordinal comparison).
  static bool IsValid(std::string_view element, const std::vector<std::string>& list);

  /// Validates the text of zq_builds.txt into ZQBuildParamsInside. Needs no running engine.
  static void parseBuildParams(const std::string& text);
  /// Validates the text of zq_project.txt into ZQProjectInfoInside. Needs no running engine.
  static void parseProjectInfo(const std::string& text);

  /// A file as text, a leading UTF-8 byte-order mark dropped. Throws std::runtime_error naming
  /// the file when it cannot be opened or read, or is a folder.
  static std::string ReadWholeFile(const std::string& path);

  /// Back to the start of the process: statics, both records, no subscribers (test fixtures).
  static void ResetStatics();

 protected:
  void OnStart() override;

 private:
  using Parser = void (*)(const std::string&);
  /// Reads one file (directly, or by web request when the location is a URL) and parses it.
  engine::Task ReadFile(std::string fileName, Parser parser, bool* errorFlag);
  /// Logs "File reading error! Message: " + `message`, sets `errorFlag` and asks to quit.
  static void ReadingFailed(const std::string& message, bool* errorFlag);
};

}  // namespace ZQConfigsParser
