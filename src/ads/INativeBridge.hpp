#pragma once
// The contract between the ads plug-in and the device's native ad, consent and services plug-in.
// Answers do not come back through it: the native side sends them as messages to the plug-in's
// scene object (see ZQEvents). A bridge never lets a native failure reach its caller; a failed
// query answers false, 0 or the empty text.

#include <map>
#include <string>

namespace ZQEvents {

/// Share parameters: text keys to text values, enumerated in key order.
using ShareParameters = std::map<std::string, std::string>;

class INativeBridge {
 public:
  virtual ~INativeBridge() = default;

  /// Debug lines are written only while this is true; false at construction.
  virtual bool DebugMode() const = 0;
  virtual void SetDebugMode(bool value) = 0;

  virtual void NewSceneEvent() = 0;
  virtual void PauseSceneEvent() = 0;
  virtual void ResumeSceneEvent() = 0;
  virtual void ApplicationInactiveEvent() = 0;
  virtual void OrientationChangeEvent() = 0;
  /// `objectName` is the plug-in's scene object, where the native side sends its answers.
  virtual void AddAdListener(const std::string& objectName, const std::string& bannerType) = 0;
  virtual void RemoveAdListener(const std::string& objectName, const std::string& bannerType) = 0;
  virtual void EnableCross(const std::string& objectName) = 0;
  virtual bool IsAdDisabled() = 0;
  virtual void DisableAd(const std::string& objectName) = 0;
  virtual void EnableAd(const std::string& objectName) = 0;
  virtual void SetBannerVisible(bool value) = 0;
  virtual bool SetInterstitialListener(const std::string& objectName) = 0;
  virtual void RemoveInterstitialListener() = 0;
  virtual bool IsInterstitialReady() = 0;
  virtual void ShowInterstitial() = 0;
  /// Seconds between interstitials; true when the native side took it.
  virtual bool setInterstitialDelay(int seconds) = 0;
  /// Seconds.
  virtual int getCurrentInterstitialDelay() = 0;
  /// Seconds since the last interstitial.
  virtual int TimeAfterInterstitial() = 0;
  virtual void ShowRewardedVideo() = 0;
  virtual bool IsRewardedVideoReady() = 0;
  virtual bool IsCommercialReady() = 0;
  /// Pixels.
  virtual int GetBannerWidth() = 0;
  /// Pixels.
  virtual int GetBannerHeight() = 0;
  virtual void ShowInnerInApp() = 0;
  virtual void BuyInnerInApp() = 0;
  virtual void RestoreInnerInApp() = 0;
  virtual void ShowPolicyContent() = 0;
  virtual void ShowRegisterPolicyContent() = 0;
  virtual std::string GetPrivacyUrl() = 0;
  virtual std::string GetEulaUrl() = 0;
  virtual std::string GetTosUrl() = 0;
  virtual std::string GetRegisterText() = 0;
  virtual bool IsPolicyReady() = 0;
  virtual void StartGDPR() = 0;
  virtual bool IsPolicyShown() = 0;
  virtual bool IsBasePolicyRequired() = 0;
  virtual bool IsRegisterPolicyRequired() = 0;
  virtual bool IsBasePolicyAccepted() = 0;
  virtual bool IsRegisterPolicyAccepted() = 0;
  virtual bool IsRegisterPolicyRevoked() = 0;
  virtual std::string GetPolicyError() = 0;
  virtual void CheckInternetAccess(const std::string& url) = 0;
  /// `timeInterval` in the native side's unit.
  virtual void StartInternetChecking(const std::string& url, int timeInterval) = 0;
  virtual void StopInternetChecking() = 0;
  /// A JSON array of network names, or the empty text.
  virtual std::string GetSocialNetworks() = 0;
  virtual void Share(const std::string& networkName, const ShareParameters& parameters) = 0;
};

}  // namespace ZQEvents
