#pragma once
// The build's parameters as read from zq_builds.txt: one process-wide record, filled once at
// start-up by ZQParseJsonConfig::parseBuildParams and not changed afterwards.

#include <string>
#include <string_view>
#include <vector>

namespace ZQConfigsParser {

class ZQBuildParamsInside {
 public:
  static constexpr std::string_view ZQ_BUILDS_FILE_NAME = "zq_builds.txt";
  static constexpr std::string_view BUILD_PARAMS_KEY = "build_params";
  static constexpr std::string_view BUNDLE_KEY = "bundle";
  static constexpr std::string_view INNER_ID_KEY = "innerID";
  static constexpr std::string_view PLATFORM_KEY = "platform";
  static constexpr std::string_view LANGUAGE_KEY = "language";
  static constexpr std::string_view PAYMENT_KEY = "payment";
  static constexpr std::string_view UNLOCK_KEY = "unlock";
  static constexpr std::string_view HAS_BANNER_KEY = "has_banner";
  static constexpr std::string_view BUILD_TYPE_KEY = "build_type";

  /// Bundle identifier ("com.qrv.artillery"); empty until parsed.
  static inline std::string bundle;
  static inline std::string innerID;
  static inline std::string platform;
  /// Languages of the build, each element's text form.
  static inline std::vector<std::string> language;
  /// Payment model; the plug-ins compare it with their permitted payment values.
  static inline std::string payment;
  static inline bool unlock = false;
  static inline bool hasBanner = false;
  /// "release", "test" or "screenshot".
  static inline std::string build_type;
  /// True once the whole file was accepted.
  static inline bool _loaded = false;

  /// Back to the state before any parse (test fixtures).
  static void Reset();
};

}  // namespace ZQConfigsParser
