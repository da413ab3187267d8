#pragma once
// The bridge of desktop runs: no native plug-in, a few simulated answers. Lines read
// "Call Mock. ...". Disabling and enabling ads finish at once as if the native side had
// answered "success", unless debug mode is on (then they only log).

#include <string>

#include "ads/LoggingBridge.hpp"

namespace ZQEvents {

class MockBridge : public LoggingBridge {
 public:
  MockBridge() : LoggingBridge("Mock") {}

  /// What `IsAdDisabled` answers; set by `DisableAd`, cleared by `EnableAd`.
  bool isAdDisabledResult = false;

  bool IsAdDisabled() override { return Answer("IsAdDisabled", isAdDisabledResult); }
  void DisableAd(const std::string& objectName) override;
  void EnableAd(const std::string& objectName) override;
  /// The three networks of the native plug-in.
  std::string GetSocialNetworks() override;
  /// The screen's width in pixels.
  int GetBannerWidth() override;
  /// Screen width x 50 / 320, truncated.
  int GetBannerHeight() override;
  /// Seconds.
  int getCurrentInterstitialDelay() override { return Answer("getCurrentInterstitialDelay", 60); }
};

}  // namespace ZQEvents
