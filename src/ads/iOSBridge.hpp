#pragma once
// The iOS stub: lines "Call iOS. ..."; some answers are logged as ". result: ", two as
// "Bridge ...", and the internet operations without the platform ("Call CheckInternetAccess").

#include "ads/LoggingBridge.hpp"

namespace ZQEvents {

class iOSBridge : public LoggingBridge {
 public:
  iOSBridge() : LoggingBridge("iOS") {}

 protected:
  std::string Text(const Line& line) const override {
    const std::string operation(line.operation);
    if (operation == "IsAdDisabled" || operation == "GetBannerWidth" ||
        operation == "GetBannerHeight") {
      return "Call iOS. " + operation + ". result: " + line.result;
    }
    if (operation == "SetInterstitialListener") {
      return "Call iOS. " + operation + line.detail + "; result: " + line.result;
    }
    if (operation == "setInterstitialDelay" || operation == "IsRewardedVideoReady") {
      return "Call iOS. Bridge " + operation + ". result: " + line.result;
    }
    if (operation == "CheckInternetAccess" || operation == "StartInternetChecking" ||
        operation == "StopInternetChecking") {
      return "Call " + operation;
    }
    return LoggingBridge::Text(line);
  }
};

}  // namespace ZQEvents
