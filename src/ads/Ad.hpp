#pragma once
// The advertising face of the plug-in for game code and the debug menu: banners, interstitials,
// rewarded videos, inner in-app offers and the cross-promotion button. Operations go straight
// to `NativeBridge` and never wait; the native side's answers arrive later as the static events
// below, raised by the plug-in controller. Events call their subscribers in subscription order.
// Statics are per process; `ResetStatics()` puts them back for test fixtures.

#include "engine/core/Event.hpp"

namespace ZQEvents {

class Ad {
 public:
  /// Set by `EnableCross` before the plug-in knows its object name; the controller then
  /// enables the cross button at load. Never cleared.
  static inline bool enableCrossRequired = false;
  /// A cross click locks further clicks until `UnlockCross`.
  static inline bool crossLockRequired = false;
  /// Further cross clicks are ignored.
  static inline bool crossIsLocked = false;
  /// From `Banner::DisableAd` until the native side answers: no automatic new-scene
  /// interstitial meanwhile.
  static inline bool disablingAdsIsInProgress = false;

  static inline engine::Event<> Unknown;
  static inline engine::Event<> CrossClicked;
  /// Argument: whether the native side disabled ads.
  static inline engine::Event<bool> FinishDisableAd;
  /// Argument: whether the native side enabled ads.
  static inline engine::Event<bool> FinishEnableAd;

  /// Shows the cross-promotion button; clicks lock further clicks when `lockRequired`.
  static void EnableCross(bool lockRequired);
  static void UnlockCross();

  static void OnAdUnknownEvent();
  /// A click report: ignored while locked; otherwise locks (when required) and raises.
  static void OnCrossClicked();
  /// The end of disabling: unlocks the cross, raises `FinishDisableAd`, then clears
  /// `disablingAdsIsInProgress` (still set while the subscribers run).
  static void OnFinishDisableAd(bool success);
  static void OnFinishEnableAd(bool success);

  class Banner {
   public:
    /// Pixels; when the native side answers 0, the default width (the native height).
    static int GetBannerWidth();
    /// Pixels; when the native side answers 0, the default height (the native height again).
    static int GetBannerHeight();
    static bool IsAdDisabled();
    /// Sets `disablingAdsIsInProgress`, then asks the native side.
    static void DisableAd();
    static void EnableAd();
    static void SetBannerVisible(bool value);
  };

  class Interstitial {
   public:
    static inline engine::Event<> Ready;
    static inline engine::Event<> CommercialReady;
    /// The interstitial is on screen.
    static inline engine::Event<> Impression;
    static inline engine::Event<> Closed;
    static inline engine::Event<> Unknown;

    static bool IsReady();
    static bool IsCommercialReady();
    static void Show();
    /// Seconds; true when the native side took it.
    static bool setInterstitialDelay(int seconds);
    /// Seconds.
    static int getCurrentInterstitialDelay();
    /// Seconds since the last interstitial.
    static int TimeAfterInterstitial();

    static void OnReadyEvent();
    static void OnCommercialReady();
    static void OnImpressionEvent();
    static void OnClosedEvent();
    static void OnUnknownEvent();
  };

  class RewardedVideo {
   public:
    static inline engine::Event<> Ready;
    static inline engine::Event<> Impression;
    /// Argument: the reward.
    static inline engine::Event<int> Success;
    static inline engine::Event<> Closed;
    static inline engine::Event<> Unknown;

    static bool IsReady();
    static void Show();

    static void OnReadyEvent();
    static void OnImpressionEvent();
    static void OnSuccessEvent(int reward);
    static void OnClosedEvent();
    static void OnUnknownEvent();
  };

  class InnerInApp {
   public:
    static inline engine::Event<> Impression;
    static inline engine::Event<> Success;
    static inline engine::Event<> Failed;
    static inline engine::Event<> Closed;
    static inline engine::Event<> Unknown;

    static void Show();
    static void Buy();
    /// No native call on Android.
    static void Restore();

    static void OnImpressionEvent();
    static void OnSuccessEvent();
    static void OnFailedEvent();
    static void OnClosedEvent();
    static void OnUnknownEvent();
  };

  /// Back to the start of the process (test fixtures).
  static void ResetStatics();
};

}  // namespace ZQEvents
