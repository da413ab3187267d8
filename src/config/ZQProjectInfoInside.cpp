/*
 * Puts the process-wide project record back to its initial values, which match those declared in
 * the header.
 */
#include "config/ZQProjectInfoInside.hpp"

namespace ZQConfigsParser {

void ZQProjectInfoInside::Reset() {
  availableLanguages.clear();
  resolutions.clear();
  bannerMethod.clear();
  bannerPosition = {};
  orientation.clear();
  customQualitySettings.reset();
  disableAutoInterstitial = false;
  crossAd = false;
  advertisingAtTheStart = false;
  startScreenOpacity = 0;
  enableZQLoggerConsole.reset();
  customCodeDebug.clear();
  debugModeForPlugins.clear();
  interstitialDelay = 0;
  // Gives up only the record's share; a ZQProjectInfo copy taken earlier keeps its list alive.
  autoInterstitialScenes.reset();
  eventConsole = false;
  app_id = 0;
  balancer_app_id = 0;
  offers_app_id = 0;
  _loaded = false;
}

}  // namespace ZQConfigsParser
