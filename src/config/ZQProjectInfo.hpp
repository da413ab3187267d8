#pragma once
// A copy of the project settings that a caller may keep and change freely; only
// `autoInterstitialScenes` is shared with the record.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/ZQProjectInfoInside.hpp"

namespace ZQConfigsParser {

class ZQProjectInfo {
 public:
  /// Copies ZQProjectInfoInside as it is now (the three identifiers are not copied).
  ZQProjectInfo();

  std::vector<std::string> availableLanguages;
  std::vector<std::string> resolutions;
  std::string bannerMethod;
  banPos bannerPosition;
  std::string orientation;
  std::vector<CustomQualitySetting> customQualitySettings;
  bool disableAutoInterstitial = false;
  bool crossAd = false;
  bool advertisingAtTheStart = false;
  float startScreenOpacity = 0;
  std::optional<std::string> enableZQLoggerConsole;
  std::string customCodeDebug;
  std::vector<std::string> debugModeForPlugins;
  int interstitialDelay = 0;
  /// The record's own list (null when the file has none).
  std::shared_ptr<std::vector<std::string>> autoInterstitialScenes;
  bool eventConsole = false;
  bool _loaded = false;
};

}  // namespace ZQConfigsParser
