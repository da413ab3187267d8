#pragma once
// The tvOS stub: lines "Call tvOS. ..."; two answers are logged as "Bridge ...".

#include "ads/LoggingBridge.hpp"

namespace ZQEvents {

class tvOSBridge : public LoggingBridge {
 public:
  tvOSBridge() : LoggingBridge("tvOS") {}

 protected:
  std::string Text(const Line& line) const override {
    if (line.operation == "setInterstitialDelay" || line.operation == "IsRewardedVideoReady") {
      return "Call tvOS. Bridge " + std::string(line.operation) + ": " + line.result;
    }
    return LoggingBridge::Text(line);
  }
};

}  // namespace ZQEvents
