#pragma once
// The Android bridge: each operation is one static call of the native plug-in's Java class
// (com.qrv.events.Event) through the engine's Java interop, made once and never retried. A
// throwing call (a missing class included) is logged with the plug-in logger's LogException and
// answers false, 0 or the empty text; the class handle is made on the first call that needs it
// and kept, and stays null while making it fails, so the next call tries again. Debug lines are
// written after the call, with the result actually returned. Main thread only.

#include <optional>
#include <string>

#include "ads/INativeBridge.hpp"
#include "engine/java/JavaClass.hpp"
#include "util/BridgeDebugLines.hpp"

namespace ZQEvents {

class AndroidBridge : public ZQUtils::BridgeDebugLines<INativeBridge> {
 public:
  static constexpr const char* JAVA_CLASS = "com.qrv.events.Event";
  // Java method names.
  static constexpr const char* NEW_SCENE_EVENT = "newScene";
  static constexpr const char* RESUME_SCENE = "resumeScene";
  static constexpr const char* PAUSE_SCENE = "pauseScene";
  static constexpr const char* APPLICATION_INACTIVE = "applicationInactive";
  static constexpr const char* ADD_AD_LISTENER = "addAdListener";
  static constexpr const char* REMOVE_AD_LISTENER = "removeAdListener";
  static constexpr const char* IS_AD_DISABLED = "isAdDisabled";
  static constexpr const char* ENABLE_CROSS = "enableCross";
  static constexpr const char* DISABLE_AD = "disableAd";
  static constexpr const char* ENABLE_AD = "enableAd";
  static constexpr const char* SET_BANNER_VISIBLE = "setBannerVisible";
  static constexpr const char* SET_INTERSTITIAL_LISTENER = "setInterstitialListener";
  static constexpr const char* REMOVE_INTERSTITIAL_LISTENER = "removeInterstitialListener";
  static constexpr const char* IS_INTERSTITIAL_READY = "isInterstitialReady";
  static constexpr const char* IS_POLICY_READY = "isPolicyReady";
  static constexpr const char* SET_INTERSTITIAL_DELAY = "setInterstitialDelay";
  static constexpr const char* GET_CURRENT_INTERSTITIAL_DELAY = "getCurrentInterstitialDelay";
  static constexpr const char* SHOW_INTERSTITIAL = "showInterstitial";
  static constexpr const char* SHOW_POLICY_CONTENT = "showPolicyContent";
  static constexpr const char* SHOW_REGISTER_POLICY_CONTENT = "showRegisterPolicyContent";
  static constexpr const char* TIME_AFTER_INTERSTITIAL = "timeAfterInterstitial";
  static constexpr const char* SHOW_REWARD_VIDEO = "showRewardedVideo";
  static constexpr const char* IS_REWARD_VIDEO_READY = "isRewardedVideoReady";
  static constexpr const char* GET_BANNER_WIDTH = "getBannerWidth";
  static constexpr const char* GET_BANNER_HEIGHT = "getBannerHeight";
  static constexpr const char* GET_PRIVACY_URL = "getPrivacyUrl";
  static constexpr const char* GET_EULA_URL = "getEulaUrl";
  static constexpr const char* GET_TOS_URL = "getTosUrl";
  static constexpr const char* GET_REGISTER_TEXT = "getRegisterText";
  static constexpr const char* SHOW_INNER_INAPP = "showInnerInApp";
  static constexpr const char* BUY_INNER_INAPP = "buyInnerInApp";
  static constexpr const char* GET_SOCIAL_NET = "getSocialNetworks";
  static constexpr const char* IS_COMMERCIAL_READY = "isCommercialInterstitialReady";
  // Entry points of the plug-in's object that the native side is told to call.
  static constexpr const char* ON_CROSS_CLICKED = "onCrossClicked";
  static constexpr const char* AD_DISABLED_MESSAGE_HANDLER = "AdDisabledMessageHandler";
  static constexpr const char* AD_ENABLED_MESSAGE_HANDLER = "AdEnabledMessageHandler";

  /// `javaClass` is the native plug-in's class; tests name a missing one.
  explicit AndroidBridge(std::string javaClass = JAVA_CLASS)
      : BridgeDebugLines("Android"), javaClass_(std::move(javaClass)) {}

  /// The Java class handle; none until the first operation that needs it succeeds in making it.
  std::optional<engine::java::JavaClass> playerActivityContext;

  void NewSceneEvent() override;
  void PauseSceneEvent() override;
  void ResumeSceneEvent() override;
  void ApplicationInactiveEvent() override;
  void OrientationChangeEvent() override;
  void AddAdListener(const std::string& objectName, const std::string& bannerType) override;
  void RemoveAdListener(const std::string& objectName, const std::string& bannerType) override;
  void EnableCross(const std::string& objectName) override;
  bool IsAdDisabled() override;
  void DisableAd(const std::string& objectName) override;
  void EnableAd(const std::string& objectName) override;
  void SetBannerVisible(bool value) override;
  bool SetInterstitialListener(const std::string& objectName) override;
  void RemoveInterstitialListener() override;
  bool IsInterstitialReady() override;
  void ShowInterstitial() override;
  bool setInterstitialDelay(int seconds) override;
  int getCurrentInterstitialDelay() override;
  int TimeAfterInterstitial() override;
  void ShowRewardedVideo() override;
  bool IsRewardedVideoReady() override;
  bool IsCommercialReady() override;
  int GetBannerWidth() override;
  int GetBannerHeight() override;
  void ShowInnerInApp() override;
  void BuyInnerInApp() override;
  void RestoreInnerInApp() override;
  void ShowPolicyContent() override;
  void ShowRegisterPolicyContent() override;
  std::string GetPrivacyUrl() override;
  std::string GetEulaUrl() override;
  std::string GetTosUrl() override;
  std::string GetRegisterText() override;
  bool IsPolicyReady() override;
  void StartGDPR() override;
  bool IsPolicyShown() override;
  bool IsBasePolicyRequired() override;
  bool IsRegisterPolicyRequired() override;
  bool IsBasePolicyAccepted() override;
  bool IsRegisterPolicyAccepted() override;
  bool IsRegisterPolicyRevoked() override;
  std::string GetPolicyError() override;
  void CheckInternetAccess(const std::string& url) override;
  void StartInternetChecking(const std::string& url, int timeInterval) override;
  void StopInternetChecking() override;
  std::string GetSocialNetworks() override;
  /// Hands the parameters over as a java.util.HashMap. Makes no class handle: before any other
  /// call it does nothing but its debug line.
  void Share(const std::string& networkName, const ShareParameters& parameters) override;

 private:
  void InitAndroidClass();
  /// The call pattern: bind the class when needed, call, on a throw log and give `failure`.
  template <class R, class... Args>
  R Call(const char* method, R failure, const Args&... args);
  template <class... Args>
  void CallVoid(const char* method, const Args&... args);
  void Debug(const std::string& line) const;
  /// A policy query that the Android native side does not answer: engine debug log only.
  void EngineDebug(const char* operation) const;

  std::string javaClass_;
};

}  // namespace ZQEvents
