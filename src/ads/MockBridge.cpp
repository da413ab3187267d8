/*
 * Simulates a few native answers: switching ads flips a stored flag and calls the live instance's
 * handler directly, and banner sizes come from the screen.
 */
#include "ads/MockBridge.hpp"

#include "ads/ZQEvents.hpp"
#include "engine/platform/Screen.hpp"

namespace ZQEvents {

void MockBridge::DisableAd(const std::string& objectName) {
  // Set before the handler runs, so code it triggers already reads the new state.
  isAdDisabledResult = true;
  if (DebugMode()) {
    SayTo("DisableAd", objectName);
  } else if (ZQEvents::Instance) {
    ZQEvents::Instance->AdDisabledMessageHandler("success");
  }
}

void MockBridge::EnableAd(const std::string& objectName) {
  isAdDisabledResult = false;
  if (DebugMode()) {
    SayTo("EnableAd", objectName);
  } else if (ZQEvents::Instance) {
    ZQEvents::Instance->AdEnabledMessageHandler("success");
  }
}

std::string MockBridge::GetSocialNetworks() {
  Say({"GetSocialNetworks"});
  return R"(["facebook","vk","twitter"])";
}

int MockBridge::GetBannerWidth() {
  Say({"GetBannerWidth"});
  return engine::Screen::width();
}

int MockBridge::GetBannerHeight() {
  Say({"GetBannerHeight"});
  // Multiplying first matters in integer arithmetic: width 1080 gives 54000 / 320 = 168, while 50
  // / 320 alone would be 0.
  return engine::Screen::width() * 50 / 320;
}

}  // namespace ZQEvents
