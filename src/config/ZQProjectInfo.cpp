/*
 * Takes a snapshot of the process-wide project record, in which only the scene list stays shared
 * with the record.
 */
#include "config/ZQProjectInfo.hpp"

namespace ZQConfigsParser {

// An unset `customQualitySettings` becomes an empty list, so a copy no longer shows whether the
// file had the array. `autoInterstitialScenes` copies the pointer, not the texts: a change made
// through one copy is seen by the record and by other copies holding the same list.
ZQProjectInfo::ZQProjectInfo()
    : availableLanguages(ZQProjectInfoInside::availableLanguages),
      resolutions(ZQProjectInfoInside::resolutions),
      bannerMethod(ZQProjectInfoInside::bannerMethod),
      bannerPosition(ZQProjectInfoInside::bannerPosition),
      orientation(ZQProjectInfoInside::orientation),
      customQualitySettings(
          ZQProjectInfoInside::customQualitySettings.value_or(std::vector<CustomQualitySetting>{})),
      disableAutoInterstitial(ZQProjectInfoInside::disableAutoInterstitial),
      crossAd(ZQProjectInfoInside::crossAd),
      advertisingAtTheStart(ZQProjectInfoInside::advertisingAtTheStart),
      startScreenOpacity(ZQProjectInfoInside::startScreenOpacity),
      enableZQLoggerConsole(ZQProjectInfoInside::enableZQLoggerConsole),
      customCodeDebug(ZQProjectInfoInside::customCodeDebug),
      debugModeForPlugins(ZQProjectInfoInside::debugModeForPlugins),
      interstitialDelay(ZQProjectInfoInside::interstitialDelay),
      autoInterstitialScenes(ZQProjectInfoInside::autoInterstitialScenes),
      eventConsole(ZQProjectInfoInside::eventConsole),
      _loaded(ZQProjectInfoInside::_loaded) {}

}  // namespace ZQConfigsParser
