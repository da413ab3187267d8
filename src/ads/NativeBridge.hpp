#pragma once
// The one ads bridge of the process and the static calls through which the plug-in reaches it.
// The bridge is made on first use from the device platform (`AndroidBridge` on Android,
// `MockBridge` elsewhere) unless a runner or a test chose one with `UseBridge`, and lives until
// the process ends (or `ResetStatics()`). Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ads/INativeBridge.hpp"

namespace ZQEvents {

class NativeBridge {
 public:
  /// The bridge of a platform by name, letter case ignored: "Android", "iOS", "tvOS", "macOS",
  /// "UWP" or "Mock"; null for any other name.
  static std::unique_ptr<INativeBridge> MakeBridge(std::string_view name);
  /// Replaces the bridge in use (a null bridge is ignored).
  static void UseBridge(std::unique_ptr<INativeBridge> bridge);
  /// The bridge in use, made on first use. Transient: replaced by `UseBridge`.
  static INativeBridge& nativeBridge();

  static bool GetDebugMode();
  static void SetDebugMode(bool debugMode);

  static void NewSceneEvent();
  static void PauseSceneEvent();
  static void ResumeSceneEvent();
  static void ApplicationInactiveEvent();
  static void OrientationChangeEvent();
  static void AddAdListener(const std::string& objectName, const std::string& bannerType);
  static void RemoveAdListener(const std::string& objectName, const std::string& bannerType);
  static void EnableCross(const std::string& objectName);
  static bool IsAdDisabled();
  static void DisableAd(const std::string& objectName);
  static void EnableAd(const std::string& objectName);
  static void SetBannerVisible(bool value);
  static bool SetInterstitialListener(const std::string& objectName);
  static void RemoveInterstitialListener();
  static bool IsInterstitialReady();
  static void ShowInterstitial();
  static bool setInterstitialDelay(int seconds);
  static int getCurrentInterstitialDelay();
  static int TimeAfterInterstitial();
  static void ShowRewardedVideo();
  static bool IsRewardedVideoReady();
  static bool IsCommercialReady();
  static int GetBannerWidth();
  static int GetBannerHeight();
  static void ShowInnerInApp();
  static void BuyInnerInApp();
  static void RestoreInnerInApp();
  static void ShowPolicyContent();
  static void ShowRegisterPolicyContent();
  static std::string GetPrivacyUrl();
  static std::string GetEulaUrl();
  static std::string GetTosUrl();
  static std::string GetRegisterText();
  static bool IsPolicyReady();
  static void StartGDPR();
  static bool IsPolicyShown();
  static bool IsBasePolicyRequired();
  static bool IsRegisterPolicyRequired();
  static bool IsBasePolicyAccepted();
  static bool IsRegisterPolicyAccepted();
  static bool IsRegisterPolicyRevoked();
  static std::string GetPolicyError();
  static void CheckInternetAccess(const std::string& url);
  static void StartInternetChecking(const std::string& url, int timeInterval);
  static void StopInternetChecking();
  /// The native side's JSON array as a list, in order; empty for the empty text. An answer
  /// that is not a JSON array is logged and gives the empty list; an element that is not a
  /// string is taken in its JSON text form.
  static std::vector<std::string> GetSocialNetworks();
  static void Share(const std::string& networkName, const ShareParameters& parameters);

  /// Drops the bridge; the next use makes a new default one (test fixtures).
  static void ResetStatics();
};

}  // namespace ZQEvents
