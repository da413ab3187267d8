#pragma once
// The bridges that reach no native plug-in (the stubs of iOS, tvOS, macOS and UWP, and the base
// of `MockBridge`): every operation writes its debug line while `DebugMode` is true and answers
// false, 0 or the empty text. Lines read "Call " + platform + ". " + operation, with the Android
// bridge's suffixes; a platform bridge overrides `Text` (and `Write`) where its lines differ.

#include <string>
#include <string_view>

#include "ads/INativeBridge.hpp"
#include "engine/platform/Text.hpp"
#include "util/BridgeDebugLines.hpp"

namespace ZQEvents {

class LoggingBridge : public ZQUtils::BridgeDebugLines<INativeBridge> {
 public:
  void NewSceneEvent() override { Say({"NewSceneEvent"}); }
  void PauseSceneEvent() override { Say({"PauseSceneEvent"}); }
  void ResumeSceneEvent() override { Say({"ResumeSceneEvent"}); }
  void ApplicationInactiveEvent() override { Say({"ApplicationInactiveEvent"}); }
  void OrientationChangeEvent() override;
  void AddAdListener(const std::string& objectName, const std::string& bannerType) override;
  void RemoveAdListener(const std::string& objectName, const std::string& bannerType) override;
  void EnableCross(const std::string& objectName) override { SayTo("EnableCross", objectName); }
  bool IsAdDisabled() override { return Answer("IsAdDisabled", false); }
  void DisableAd(const std::string& objectName) override { SayTo("DisableAd", objectName); }
  void EnableAd(const std::string& objectName) override { SayTo("EnableAd", objectName); }
  void SetBannerVisible(bool value) override;
  bool SetInterstitialListener(const std::string& objectName) override;
  void RemoveInterstitialListener() override { Say({"RemoveInterstitialListener"}); }
  bool IsInterstitialReady() override { return Answer("IsInterstitialReady", false); }
  void ShowInterstitial() override { Say({"ShowInterstitial"}); }
  bool setInterstitialDelay(int seconds) override { return Answer("setInterstitialDelay", false); }
  int getCurrentInterstitialDelay() override { return Answer("getCurrentInterstitialDelay", 0); }
  int TimeAfterInterstitial() override { return Answer("TimeAfterInterstitial", 0); }
  void ShowRewardedVideo() override { Say({"ShowRewardedVideo"}); }
  bool IsRewardedVideoReady() override { return Answer("IsRewardedVideoReady", false); }
  bool IsCommercialReady() override { return Answer("IsCommercialReady", false); }
  int GetBannerWidth() override { return Quiet("GetBannerWidth", 0); }
  int GetBannerHeight() override { return Quiet("GetBannerHeight", 0); }
  void ShowInnerInApp() override { Say({"ShowInnerInApp"}); }
  void BuyInnerInApp() override { Say({"BuyInnerInApp"}); }
  void RestoreInnerInApp() override { Say({"RestoreInnerInApp"}); }
  void ShowPolicyContent() override { Say({"ShowPolicyContent"}); }
  void ShowRegisterPolicyContent() override { Say({"ShowRegisterPolicyContent"}); }
  std::string GetPrivacyUrl() override { return QuietText("GetPrivacyUrl"); }
  std::string GetEulaUrl() override { return QuietText("GetEulaUrl"); }
  std::string GetTosUrl() override { return QuietText("GetTosUrl"); }
  std::string GetRegisterText() override { return QuietText("GetRegisterText"); }
  bool IsPolicyReady() override { return Answer("IsPolicyReady", false); }
  void StartGDPR() override { Say({"StartGDPR"}); }
  bool IsPolicyShown() override { return Quiet("IsPolicyShown", false); }
  bool IsBasePolicyRequired() override { return Quiet("IsBasePolicyRequired", false); }
  bool IsRegisterPolicyRequired() override { return Quiet("IsRegisterPolicyRequired", false); }
  bool IsBasePolicyAccepted() override { return Quiet("IsBasePolicyAccepted", false); }
  bool IsRegisterPolicyAccepted() override { return Quiet("IsRegisterPolicyAccepted", false); }
  bool IsRegisterPolicyRevoked() override { return Quiet("IsRegisterPolicyRevoked", false); }
  std::string GetPolicyError() override { return QuietText("GetPolicyError"); }
  void CheckInternetAccess(const std::string& url) override { Say({"CheckInternetAccess"}); }
  void StartInternetChecking(const std::string& url, int timeInterval) override {
    Say({"StartInternetChecking"});
  }
  void StopInternetChecking() override { Say({"StopInternetChecking"}); }
  std::string GetSocialNetworks() override { return QuietText("GetSocialNetworks"); }
  void Share(const std::string& networkName, const ShareParameters& parameters) override {
    Say({"Share"});
  }

 protected:
  /// One operation's debug line: its name, the detail that follows it (". objectName: ..."),
  /// and its result as text, which the Android form shows after ": " when `showsResult`.
  struct Line {
    std::string_view operation;
    std::string detail;
    std::string result;
    bool showsResult = false;
  };

  /// `platform` as the lines name it ("iOS", "macOS", "Mock"); `gdprToEngineLog`: the
  /// `StartGDPR` line goes to the engine's log, without the plug-in's prefix.
  explicit LoggingBridge(std::string_view platform, bool gdprToEngineLog = false)
      : BridgeDebugLines(platform), gdprToEngineLog_(gdprToEngineLog) {}

  /// The text of a line; by default "Call " + platform + ". " + operation + detail, then
  /// ": " + result when the line shows its result.
  virtual std::string Text(const Line& line) const;
  /// Writes the text through the plug-in's logger.
  void Write(const Line& line) const;
  /// Writes `line` when debug mode is on.
  void Say(const Line& line) const;

  template <class T>
  T Answer(std::string_view operation, T result) const {
    Say({operation, {}, ResultText(result), true});
    return result;
  }
  template <class T>
  T Quiet(std::string_view operation, T result) const {
    Say({operation, {}, ResultText(result), false});
    return result;
  }
  std::string QuietText(std::string_view operation) const {
    Say({operation, {}, {}, false});
    return {};
  }
  void SayTo(std::string_view operation, const std::string& objectName) const {
    Say({operation, ". objectName: " + objectName});
  }

  static std::string ResultText(bool value) { return engine::BoolText(value); }
  static std::string ResultText(int value) { return std::to_string(value); }

 private:
  bool gdprToEngineLog_;
};

/// Name of a screen orientation as the debug lines show it ("Portrait", "Unknown" for 0).
std::string OrientationName(int orientation);

}  // namespace ZQEvents
