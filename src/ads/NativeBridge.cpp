/*
 * Routes the plug-in's static calls to the single bridge object that Bridges holds. The forwarders
 * fetch that object anew through nativeBridge(), so a replacement takes effect from the next call,
 * and whichever call comes first creates the default bridge. Nearly all of them pass arguments and
 * results through unchanged; GetSocialNetworks also converts the answer from JSON text to a list.
 * State such as debug mode belongs to the bridge, not to this class, so choose the bridge before
 * configuring it.
 */
#include "ads/NativeBridge.hpp"

#include <nlohmann/json.hpp>

#include "ads/AndroidBridge.hpp"
#include "ads/MacBridge.hpp"
#include "ads/MockBridge.hpp"
#include "ads/UWPBridge.hpp"
#include "ads/ZQEvents.hpp"
#include "ads/iOSBridge.hpp"
#include "ads/tvOSBridge.hpp"
#include "util/PlatformBridges.hpp"

namespace ZQEvents {

namespace {

using Bridges = ZQUtils::PlatformBridges<INativeBridge, AndroidBridge, iOSBridge, tvOSBridge,
                                         MacBridge, UWPBridge, MockBridge>;

}  // namespace

// Only creates the bridge; the caller owns it and must hand it to UseBridge to put it in service.
// An unknown name gives null, which UseBridge ignores, so the current bridge then stays.
std::unique_ptr<INativeBridge> NativeBridge::MakeBridge(std::string_view name) {
  return Bridges::Make(name);
}

// Takes ownership. A newly made bridge starts with debug mode off, so call SetDebugMode after
// this, not before.
void NativeBridge::UseBridge(std::unique_ptr<INativeBridge> bridge) {
  Bridges::Use(std::move(bridge));
}

// Call this for each use instead of keeping the reference, which does not survive a replacement or
// a reset.
INativeBridge& NativeBridge::nativeBridge() { return Bridges::Current(); }

// State kept in the bridge goes with it, such as debug mode and the mock's record of disabled ads.
void NativeBridge::ResetStatics() { Bridges::Reset(); }

// Even this query creates the default bridge when none is in use yet.
bool NativeBridge::GetDebugMode() { return nativeBridge().DebugMode(); }
void NativeBridge::SetDebugMode(bool debugMode) { nativeBridge().SetDebugMode(debugMode); }

void NativeBridge::NewSceneEvent() { nativeBridge().NewSceneEvent(); }
void NativeBridge::PauseSceneEvent() { nativeBridge().PauseSceneEvent(); }
void NativeBridge::ResumeSceneEvent() { nativeBridge().ResumeSceneEvent(); }
void NativeBridge::ApplicationInactiveEvent() { nativeBridge().ApplicationInactiveEvent(); }
void NativeBridge::OrientationChangeEvent() { nativeBridge().OrientationChangeEvent(); }
void NativeBridge::AddAdListener(const std::string& objectName, const std::string& bannerType) {
  nativeBridge().AddAdListener(objectName, bannerType);
}
void NativeBridge::RemoveAdListener(const std::string& objectName, const std::string& bannerType) {
  nativeBridge().RemoveAdListener(objectName, bannerType);
}
void NativeBridge::EnableCross(const std::string& objectName) {
  nativeBridge().EnableCross(objectName);
}
bool NativeBridge::IsAdDisabled() { return nativeBridge().IsAdDisabled(); }
// The outcome arrives through a message handler, not a return value. With MockBridge and debug
// mode off, that handler runs before this call returns, so callers should finish their own state
// changes first.
void NativeBridge::DisableAd(const std::string& objectName) {
  nativeBridge().DisableAd(objectName);
}
void NativeBridge::EnableAd(const std::string& objectName) { nativeBridge().EnableAd(objectName); }
void NativeBridge::SetBannerVisible(bool value) { nativeBridge().SetBannerVisible(value); }
// False is also the fixed answer of the logging stubs, MockBridge included.
bool NativeBridge::SetInterstitialListener(const std::string& objectName) {
  return nativeBridge().SetInterstitialListener(objectName);
}
void NativeBridge::RemoveInterstitialListener() { nativeBridge().RemoveInterstitialListener(); }
bool NativeBridge::IsInterstitialReady() { return nativeBridge().IsInterstitialReady(); }
void NativeBridge::ShowInterstitial() { nativeBridge().ShowInterstitial(); }
// MockBridge answers false here and goes on reporting a delay of 60, whatever was requested.
bool NativeBridge::setInterstitialDelay(int seconds) {
  return nativeBridge().setInterstitialDelay(seconds);
}
int NativeBridge::getCurrentInterstitialDelay() {
  return nativeBridge().getCurrentInterstitialDelay();
}
// A failed query also answers 0, so 0 does not prove that an interstitial has just been shown.
int NativeBridge::TimeAfterInterstitial() { return nativeBridge().TimeAfterInterstitial(); }
void NativeBridge::ShowRewardedVideo() { nativeBridge().ShowRewardedVideo(); }
bool NativeBridge::IsRewardedVideoReady() { return nativeBridge().IsRewardedVideoReady(); }
bool NativeBridge::IsCommercialReady() { return nativeBridge().IsCommercialReady(); }
int NativeBridge::GetBannerWidth() { return nativeBridge().GetBannerWidth(); }
int NativeBridge::GetBannerHeight() { return nativeBridge().GetBannerHeight(); }
void NativeBridge::ShowInnerInApp() { nativeBridge().ShowInnerInApp(); }
void NativeBridge::BuyInnerInApp() { nativeBridge().BuyInnerInApp(); }
void NativeBridge::RestoreInnerInApp() { nativeBridge().RestoreInnerInApp(); }
void NativeBridge::ShowPolicyContent() { nativeBridge().ShowPolicyContent(); }
void NativeBridge::ShowRegisterPolicyContent() { nativeBridge().ShowRegisterPolicyContent(); }
std::string NativeBridge::GetPrivacyUrl() { return nativeBridge().GetPrivacyUrl(); }
std::string NativeBridge::GetEulaUrl() { return nativeBridge().GetEulaUrl(); }
std::string NativeBridge::GetTosUrl() { return nativeBridge().GetTosUrl(); }
std::string NativeBridge::GetRegisterText() { return nativeBridge().GetRegisterText(); }
bool NativeBridge::IsPolicyReady() { return nativeBridge().IsPolicyReady(); }
void NativeBridge::StartGDPR() { nativeBridge().StartGDPR(); }
// For this and the policy queries below, false can mean either "no" or a failed query.
bool NativeBridge::IsPolicyShown() { return nativeBridge().IsPolicyShown(); }
bool NativeBridge::IsBasePolicyRequired() { return nativeBridge().IsBasePolicyRequired(); }
bool NativeBridge::IsRegisterPolicyRequired() { return nativeBridge().IsRegisterPolicyRequired(); }
bool NativeBridge::IsBasePolicyAccepted() { return nativeBridge().IsBasePolicyAccepted(); }
bool NativeBridge::IsRegisterPolicyAccepted() { return nativeBridge().IsRegisterPolicyAccepted(); }
bool NativeBridge::IsRegisterPolicyRevoked() { return nativeBridge().IsRegisterPolicyRevoked(); }
std::string NativeBridge::GetPolicyError() { return nativeBridge().GetPolicyError(); }
void NativeBridge::CheckInternetAccess(const std::string& url) {
  nativeBridge().CheckInternetAccess(url);
}
void NativeBridge::StartInternetChecking(const std::string& url, int timeInterval) {
  nativeBridge().StartInternetChecking(url, timeInterval);
}
void NativeBridge::StopInternetChecking() { nativeBridge().StopInternetChecking(); }

std::vector<std::string> NativeBridge::GetSocialNetworks() {
  const std::string text = nativeBridge().GetSocialNetworks();
  std::vector<std::string> networks;
  // Empty text counts as no answer and returns without the warning that a failed parse would log.
  if (text.empty()) return networks;
  // The last argument turns exceptions off: malformed text yields a discarded value, which is not
  // an array and so falls into the warning branch below.
  const auto json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_array()) {
    ZQEvents::zqLogger.LogWarning("Social networks are not a JSON array: " + text);
    return networks;
  }
  for (const auto& element : json) {
    // Strings are taken without their quotes and other elements as compact JSON: ["vk", 5, {"a":
    // 1}] gives vk, 5 and {"a":1}. The replace handler substitutes invalid UTF-8 where dump would
    // otherwise throw.
    networks.push_back(
        element.is_string()
            ? element.get<std::string>()
            : element.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  }
  return networks;
}

// The network name is not checked against GetSocialNetworks.
void NativeBridge::Share(const std::string& networkName, const ShareParameters& parameters) {
  nativeBridge().Share(networkName, parameters);
}

}  // namespace ZQEvents
