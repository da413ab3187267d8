/*
 * Passes ad requests from game code down to `NativeBridge` and turns the native side's reports
 * into event calls. Requests return without waiting for an outcome; the `On...` methods are the
 * way back, and most of them only invoke the matching event. Static flags link the two directions:
 * the click lock, a postponed cross request and the mark that disabling is under way. Inside this
 * namespace `ZQEvents::` names the class, whose `currentObjectName` tells the native side where to
 * send its answers.
 */
#include "ads/Ad.hpp"

#include "ads/NativeBridge.hpp"
#include "ads/ZQEvents.hpp"

namespace ZQEvents {

// The lock rule is stored first, so it holds whether the button is enabled now or later. An empty
// object name means the native side would have no object to report to, so the request is only
// remembered.
void Ad::EnableCross(bool lockRequired) {
  crossLockRequired = lockRequired;
  if (!ZQEvents::currentObjectName.empty()) {
    NativeBridge::EnableCross(ZQEvents::currentObjectName);
  } else {
    enableCrossRequired = true;
  }
}

void Ad::UnlockCross() { crossIsLocked = false; }

void Ad::OnAdUnknownEvent() { Unknown.Invoke(); }

void Ad::OnCrossClicked() {
  // With locking on, the first click locks and is raised, and a second one returns before both the
  // log line and the event. With locking off, a lock left from earlier is ignored.
  if (crossLockRequired) {
    if (crossIsLocked) return;
    // Locked before the event is raised, so a subscriber may call `UnlockCross` itself and the
    // unlocked state stays.
    crossIsLocked = true;
  }
  if (ZQEvents::Instance && ZQEvents::Instance->DebugMode) {
    ZQEvents::zqLogger.Log("Cross clicked event handled");
  }
  CrossClicked.Invoke();
}

void Ad::OnFinishDisableAd(bool success) {
  // Done whatever `success` says: a failed attempt also makes the button clickable again.
  UnlockCross();
  FinishDisableAd.Invoke(success);
  disablingAdsIsInProgress = false;
}

void Ad::OnFinishEnableAd(bool success) { FinishEnableAd.Invoke(success); }

int Ad::Banner::GetBannerWidth() {
  const int width = NativeBridge::GetBannerWidth();
  return width != 0 ? width : NativeBridge::GetBannerHeight();
}

int Ad::Banner::GetBannerHeight() {
  const int height = NativeBridge::GetBannerHeight();
  return height != 0 ? height : NativeBridge::GetBannerHeight();
}

bool Ad::Banner::IsAdDisabled() { return NativeBridge::IsAdDisabled(); }

void Ad::Banner::DisableAd() {
  // Set before the native call, so an answer that arrives during the call still finds the flag set
  // and clears it.
  disablingAdsIsInProgress = true;
  NativeBridge::DisableAd(ZQEvents::currentObjectName);
}

void Ad::Banner::EnableAd() { NativeBridge::EnableAd(ZQEvents::currentObjectName); }

void Ad::Banner::SetBannerVisible(bool value) { NativeBridge::SetBannerVisible(value); }

bool Ad::Interstitial::IsReady() { return NativeBridge::IsInterstitialReady(); }
bool Ad::Interstitial::IsCommercialReady() { return NativeBridge::IsCommercialReady(); }
void Ad::Interstitial::Show() { NativeBridge::ShowInterstitial(); }
bool Ad::Interstitial::setInterstitialDelay(int seconds) {
  return NativeBridge::setInterstitialDelay(seconds);
}
int Ad::Interstitial::getCurrentInterstitialDelay() {
  return NativeBridge::getCurrentInterstitialDelay();
}
int Ad::Interstitial::TimeAfterInterstitial() { return NativeBridge::TimeAfterInterstitial(); }
void Ad::Interstitial::OnReadyEvent() { Ready.Invoke(); }
void Ad::Interstitial::OnCommercialReady() { CommercialReady.Invoke(); }
void Ad::Interstitial::OnImpressionEvent() { Impression.Invoke(); }
void Ad::Interstitial::OnClosedEvent() { Closed.Invoke(); }
void Ad::Interstitial::OnUnknownEvent() { Unknown.Invoke(); }

bool Ad::RewardedVideo::IsReady() { return NativeBridge::IsRewardedVideoReady(); }
void Ad::RewardedVideo::Show() { NativeBridge::ShowRewardedVideo(); }
void Ad::RewardedVideo::OnReadyEvent() { Ready.Invoke(); }
void Ad::RewardedVideo::OnImpressionEvent() { Impression.Invoke(); }
void Ad::RewardedVideo::OnSuccessEvent(int reward) { Success.Invoke(reward); }
void Ad::RewardedVideo::OnClosedEvent() { Closed.Invoke(); }
void Ad::RewardedVideo::OnUnknownEvent() { Unknown.Invoke(); }

void Ad::InnerInApp::Show() { NativeBridge::ShowInnerInApp(); }
void Ad::InnerInApp::Buy() { NativeBridge::BuyInnerInApp(); }
void Ad::InnerInApp::Restore() { NativeBridge::RestoreInnerInApp(); }
void Ad::InnerInApp::OnImpressionEvent() { Impression.Invoke(); }
void Ad::InnerInApp::OnSuccessEvent() { Success.Invoke(); }
void Ad::InnerInApp::OnFailedEvent() { Failed.Invoke(); }
void Ad::InnerInApp::OnClosedEvent() { Closed.Invoke(); }
void Ad::InnerInApp::OnUnknownEvent() { Unknown.Invoke(); }

void Ad::ResetStatics() {
  enableCrossRequired = false;
  crossLockRequired = false;
  crossIsLocked = false;
  disablingAdsIsInProgress = false;
  // The list holds pointers to one type, `Event<>`; events with an argument are other types and
  // are cleared one by one below. A new event must be added by hand.
  for (auto* event : {&Unknown, &CrossClicked, &Interstitial::Ready, &Interstitial::CommercialReady,
                      &Interstitial::Impression, &Interstitial::Closed, &Interstitial::Unknown,
                      &RewardedVideo::Ready, &RewardedVideo::Impression, &RewardedVideo::Closed,
                      &RewardedVideo::Unknown, &InnerInApp::Impression, &InnerInApp::Success,
                      &InnerInApp::Failed, &InnerInApp::Closed, &InnerInApp::Unknown}) {
    event->Clear();
  }
  FinishDisableAd.Clear();
  FinishEnableAd.Clear();
  RewardedVideo::Success.Clear();
}

}  // namespace ZQEvents
