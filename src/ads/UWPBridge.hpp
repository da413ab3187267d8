#pragma once
// The Windows store stub: lines "Call UWP. ..."; `StartGDPR` goes to the engine's log and the
// privacy address is logged as "GetPrivacyURL".

#include "ads/LoggingBridge.hpp"

namespace ZQEvents {

class UWPBridge : public LoggingBridge {
 public:
  // Names a Windows native side would use; the stub calls nothing.
  static constexpr const char* NEW_SCENE_EVENT = "newSceneEvent";
  static constexpr const char* RESUME_SCENE = "resumeSceneEvent";
  static constexpr const char* PAUSE_SCENE = "pauseSceneEvent";
  static constexpr const char* APPLICATION_INACTIVE = "applicationInactiveEvent";
  static constexpr const char* RESTORE_INNER_INAPP = "restoreInnerInApp";

  UWPBridge() : LoggingBridge("UWP", true) {}

 protected:
  std::string Text(const Line& line) const override {
    if (line.operation == "GetPrivacyUrl") return "Call UWP. GetPrivacyURL";
    return LoggingBridge::Text(line);
  }
};

}  // namespace ZQEvents
