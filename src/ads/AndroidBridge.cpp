/*
 * Carries out bridge operations as static Java calls and turns a thrown exception into a log entry
 * and a neutral result. Most operations go through `Call` or `CallVoid`, which bind the Java class
 * on demand; `AddAdListener` and `Share` have their own try blocks because they log or prepare
 * more. A debug line follows the attempt, even a failed one. Some operations, such as the policy
 * state queries, reach no Java code and only log. The class handle is the one piece of state that
 * the calls share and change.
 */
#include "ads/AndroidBridge.hpp"

#include "ads/LoggingBridge.hpp"
#include "ads/ZQEvents.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/platform/Text.hpp"

namespace ZQEvents {

using engine::java::JavaClass;
using engine::java::JavaObject;

using engine::BoolText;

// When the constructor throws, `emplace` leaves the optional empty, and that is what lets the next
// call try again.
void AndroidBridge::InitAndroidClass() { playerActivityContext.emplace(javaClass_); }

// `R` chooses the Java return type to call for, and `failure` is what the caller gets after a
// throw. With `Call<int>(GET_BANNER_WIDTH, 0)`, a 0 may be Java's own answer or a failed call;
// only the log tells them apart.
template <class R, class... Args>
R AndroidBridge::Call(const char* method, R failure, const Args&... args) {
  try {
    // Binding happens inside the try block, so a class that cannot be found is handled just like a
    // failing method.
    if (!playerActivityContext) InitAndroidClass();
    return playerActivityContext->CallStatic<R>(method, args...);
  } catch (const std::exception& e) {
    ZQEvents::zqLogger.LogException(e);
    return failure;
  }
}

// The same pattern for methods without a result. The caller is not told of a failure, so code
// after it runs either way.
template <class... Args>
void AndroidBridge::CallVoid(const char* method, const Args&... args) {
  try {
    if (!playerActivityContext) InitAndroidClass();
    playerActivityContext->CallStatic<void>(method, args...);
  } catch (const std::exception& e) {
    ZQEvents::zqLogger.LogException(e);
  }
}

void AndroidBridge::Debug(const std::string& line) const {
  // Only these lines depend on debug mode; exceptions are logged regardless. Callers build the
  // text before this check, so its cost is paid even when nothing is written.
  if (DebugMode()) ZQEvents::zqLogger.Log(line);
}

void AndroidBridge::EngineDebug(const char* operation) const {
  // Goes to the engine's log instead of the plug-in's logger, with the text made by the base
  // class.
  if (DebugMode()) engine::Log::Info(CallLine(operation));
}

void AndroidBridge::NewSceneEvent() {
  CallVoid(NEW_SCENE_EVENT);
  Debug(std::string("Call Android. NewScene. From: ") + JAVA_CLASS + "." + NEW_SCENE_EVENT);
}

void AndroidBridge::ResumeSceneEvent() {
  CallVoid(RESUME_SCENE);
  Debug("Call Android. ResumeSceneEvent");
}

void AndroidBridge::PauseSceneEvent() {
  CallVoid(PAUSE_SCENE);
  Debug("Call Android. PauseSceneEvent");
}

void AndroidBridge::ApplicationInactiveEvent() {
  CallVoid(APPLICATION_INACTIVE);
  Debug("Call Android. ApplicationInactiveEvent");
}

void AndroidBridge::OrientationChangeEvent() {
  // No Java call is made: the orientation is read from the engine at this moment and only logged.
  Debug("Call Android. OrientationChangeEvent. orientation: " +
        OrientationName(static_cast<int>(engine::Screen::orientation())));
}

void AndroidBridge::AddAdListener(const std::string& objectName, const std::string& bannerType) {
  ZQEvents::zqLogger.Log("TRYING TO ADD LISTENER");
  try {
    // Written out instead of using `Call`, so that a failure gets its own marker line ahead of the
    // exception. Java's bool answer is dropped, and neither marker depends on debug mode.
    if (!playerActivityContext) InitAndroidClass();
    playerActivityContext->CallStatic<bool>(ADD_AD_LISTENER, objectName, bannerType);
  } catch (const std::exception& e) {
    ZQEvents::zqLogger.Log("EXCEPTION AT ADD LISTENER");
    ZQEvents::zqLogger.LogException(e);
  }
  Debug("Call Android. AddAdListener. objectName: " + objectName + "; bannerType: " + bannerType);
}

void AndroidBridge::RemoveAdListener(const std::string& objectName, const std::string& bannerType) {
  // The answer is not used, but bool must still be named: JNI looks a method up by a signature
  // that includes its return type.
  Call<bool>(REMOVE_AD_LISTENER, false, objectName, bannerType);
  Debug("Call Android. RemoveAdListener. objectName: " + objectName +
        "; bannerType: " + bannerType);
}

bool AndroidBridge::IsAdDisabled() {
  // False means either that ads are on or that the call failed.
  const bool result = Call<bool>(IS_AD_DISABLED, false);
  Debug("Call Android. IsAdDisabled: " + BoolText(result));
  return result;
}

void AndroidBridge::EnableCross(const std::string& objectName) {
  // The second argument names the entry point to call on that object when the button is clicked,
  // so the name must match the method that receives it.
  CallVoid(ENABLE_CROSS, objectName, ON_CROSS_CLICKED);
  Debug("Call Android. EnableCross. objectName: " + objectName);
}

void AndroidBridge::DisableAd(const std::string& objectName) {
  // Returning from here does not mean that ads are off. The outcome is reported later to the named
  // handler on `objectName`.
  CallVoid(DISABLE_AD, objectName, AD_DISABLED_MESSAGE_HANDLER);
  Debug("Call Android. DisableAd. objectName: " + objectName);
}

void AndroidBridge::EnableAd(const std::string& objectName) {
  CallVoid(ENABLE_AD, objectName, AD_ENABLED_MESSAGE_HANDLER);
  Debug("Call Android. EnableAd. objectName: " + objectName);
}

void AndroidBridge::SetBannerVisible(bool value) {
  CallVoid(SET_BANNER_VISIBLE, value);
  Debug("Call Android. SetBannerVisible to " + BoolText(value));
}

bool AndroidBridge::SetInterstitialListener(const std::string& objectName) {
  // Only the object is named here; unlike the cross and ad switches, no handler name goes along.
  const bool result = Call<bool>(SET_INTERSTITIAL_LISTENER, false, objectName);
  Debug("Call Android. SetInterstitialListener. objectName: " + objectName);
  return result;
}

void AndroidBridge::RemoveInterstitialListener() {
  CallVoid(REMOVE_INTERSTITIAL_LISTENER);
  Debug("Call Android. RemoveInterstitialListener");
}

bool AndroidBridge::IsInterstitialReady() {
  const bool result = Call<bool>(IS_INTERSTITIAL_READY, false);
  Debug("Call Android. IsInterstitialReady: " + BoolText(result));
  return result;
}

bool AndroidBridge::IsPolicyReady() {
  const bool result = Call<bool>(IS_POLICY_READY, false);
  Debug("Call Android. IsPolicyReady: " + BoolText(result));
  return result;
}

bool AndroidBridge::setInterstitialDelay(int seconds) {
  const bool result = Call<bool>(SET_INTERSTITIAL_DELAY, false, seconds);
  // The line shows whether the delay was accepted, not the number of seconds asked for.
  Debug("Call Android. setInterstitialDelay: " + BoolText(result));
  return result;
}

int AndroidBridge::getCurrentInterstitialDelay() {
  // After a failed call this is 0, the same as a delay of zero seconds.
  const int result = Call<int>(GET_CURRENT_INTERSTITIAL_DELAY, 0);
  Debug("Call Android. getCurrentInterstitialDelay: " + std::to_string(result));
  return result;
}

void AndroidBridge::ShowInterstitial() {
  CallVoid(SHOW_INTERSTITIAL);
  Debug("Call Android. ShowInterstitial");
}

void AndroidBridge::ShowPolicyContent() {
  CallVoid(SHOW_POLICY_CONTENT);
  Debug("Call Android. ShowPolicyContent");
}

void AndroidBridge::ShowRegisterPolicyContent() {
  CallVoid(SHOW_REGISTER_POLICY_CONTENT);
  Debug("Call Android. ShowRegisterPolicyContent");
}

int AndroidBridge::TimeAfterInterstitial() {
  // A failed call also gives 0, which reads as an interstitial shown just now.
  const int result = Call<int>(TIME_AFTER_INTERSTITIAL, 0);
  Debug("Call Android. TimeAfterInterstitial: " + std::to_string(result));
  return result;
}

void AndroidBridge::ShowRewardedVideo() {
  CallVoid(SHOW_REWARD_VIDEO);
  Debug("Call Android. ShowRewardedVideo");
}

bool AndroidBridge::IsRewardedVideoReady() {
  const bool result = Call<bool>(IS_REWARD_VIDEO_READY, false);
  Debug("Call Android. IsRewardedVideoReady: " + BoolText(result));
  return result;
}

int AndroidBridge::GetBannerWidth() {
  // A 0 from here, failed calls included, makes `Ad::Banner::GetBannerWidth` ask for the height
  // instead.
  const int result = Call<int>(GET_BANNER_WIDTH, 0);
  Debug("Call Android. GetBannerWidth");
  return result;
}

int AndroidBridge::GetBannerHeight() {
  const int result = Call<int>(GET_BANNER_HEIGHT, 0);
  Debug("Call Android. GetBannerHeight");
  return result;
}

std::string AndroidBridge::GetPrivacyUrl() {
  // `R` is given explicitly, so the braces become an empty string. This and the text getters below
  // return it after a failure, and callers should expect it.
  std::string result = Call<std::string>(GET_PRIVACY_URL, {});
  Debug("Call Android. GetPrivacyUrl");
  return result;
}

std::string AndroidBridge::GetEulaUrl() {
  std::string result = Call<std::string>(GET_EULA_URL, {});
  Debug("Call Android. GetEulaUrl");
  return result;
}

std::string AndroidBridge::GetTosUrl() {
  std::string result = Call<std::string>(GET_TOS_URL, {});
  Debug("Call Android. GetTosUrl");
  return result;
}

std::string AndroidBridge::GetRegisterText() {
  std::string result = Call<std::string>(GET_REGISTER_TEXT, {});
  Debug("Call Android. GetRegisterText");
  return result;
}

void AndroidBridge::ShowInnerInApp() {
  CallVoid(SHOW_INNER_INAPP);
  Debug("Call Android. ShowInnerInApp");
}

void AndroidBridge::BuyInnerInApp() {
  CallVoid(BUY_INNER_INAPP);
  Debug("Call Android. BuyInnerInApp");
}

void AndroidBridge::RestoreInnerInApp() { Debug("Call Android. RestoreInnerInApp"); }

std::string AndroidBridge::GetSocialNetworks() {
  std::string result = Call<std::string>(GET_SOCIAL_NET, {});
  Debug("Call Android. GetSocialNetworks");
  return result;
}

void AndroidBridge::Share(const std::string& networkName, const ShareParameters& parameters) {
  // Without a handle the whole exchange is skipped, where other operations would try to bind the
  // class first.
  if (playerActivityContext) {
    try {
      JavaObject map = JavaClass("java.util.HashMap").New();
      // Looked up once and reused for each pair. The signature uses plain Object because Java
      // generics are erased at run time.
      const auto put =
          map.GetMethod("put", "(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;");
      // Each key and value becomes a Java string for its "put" only, released right after.
      for (const auto& [key, value] : parameters) map.Call(put, key, value);
      // Reached only when every pair is in the map: one failing "put" ends the attempt, and
      // nothing is shared. An empty parameter list still makes the call, with an empty map.
      playerActivityContext->CallStatic<void>("share", networkName, map);
    } catch (const std::exception& e) {
      ZQEvents::zqLogger.LogException(e);
    }
  }
  Debug("Call Android. Share");
}

void AndroidBridge::CheckInternetAccess(const std::string& url) {
  // Nothing comes back here, so the caller learns no result from this call.
  CallVoid("checkInternetAccess", url);
  Debug("Call Android. CheckInternetAccess");
}

void AndroidBridge::StartInternetChecking(const std::string& url, int timeInterval) {
  // The interval is passed on unchanged, so its unit is the one the Java method expects.
  CallVoid("startInternetChecking", url, timeInterval);
  Debug("Call Android. StartInternetChecking");
}

void AndroidBridge::StopInternetChecking() {
  CallVoid("stopInternetChecking");
  Debug("Call Android. StopInternetChecking");
}

bool AndroidBridge::IsCommercialReady() {
  const bool result = Call<bool>(IS_COMMERCIAL_READY, false);
  Debug("Call Android. IS_COMMERCIAL_READY: " + BoolText(result));
  return result;
}

// From here on the answers are fixed and Java is not asked. A false from these queries therefore
// says nothing about the real state of the policy.
void AndroidBridge::StartGDPR() { EngineDebug("StartGDPR"); }

bool AndroidBridge::IsPolicyShown() {
  EngineDebug("IsPolicyShown");
  return false;
}

bool AndroidBridge::IsBasePolicyRequired() {
  EngineDebug("IsBasePolicyRequired");
  return false;
}

bool AndroidBridge::IsRegisterPolicyRequired() {
  EngineDebug("IsRegisterPolicyRequired");
  return false;
}

bool AndroidBridge::IsBasePolicyAccepted() {
  EngineDebug("IsBasePolicyAccepted");
  return false;
}

bool AndroidBridge::IsRegisterPolicyAccepted() {
  EngineDebug("IsRegisterPolicyAccepted");
  return false;
}

bool AndroidBridge::IsRegisterPolicyRevoked() {
  EngineDebug("IsRegisterPolicyRevoked");
  return false;
}

std::string AndroidBridge::GetPolicyError() {
  EngineDebug("GetPolicyError");
  // Always empty, so it cannot be used to find out whether something failed.
  return {};
}

}  // namespace ZQEvents
