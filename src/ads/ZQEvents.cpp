#include "ads/ZQEvents.hpp"

namespace ZQEvents {

void ZQEvents::OnApplicationInactive() { ApplicationInactiveEvent.Invoke(); }

void ZQEvents::ResetStatics() {
  customCodeEnable = false;
  ccAutoInterstitialScenes.reset();
  ccDebugMode = false;
  ccDebugMenu = false;
  ccHandleController = false;
  ccAutoInterstitial = false;
  ccCrossAd = false;
  ccAdAtStart = false;
  ccStartScreenOpacity = 0.95f;
  ccAutoPause = false;
  ccInterstitialDelay = 60;
  ApplicationInactiveEvent.Clear();
}

}  // namespace ZQEvents
