/*
 * Turns bridge operations into debug lines: an operation packs a Line, Say drops it unless debug
 * mode is on, and Write picks the log and asks the virtual Text for the wording. Return values do
 * not depend on debug mode.
 */
#include "ads/LoggingBridge.hpp"

#include "ads/ZQEvents.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Screen.hpp"

namespace ZQEvents {

std::string OrientationName(int orientation) {
  switch (orientation) {
    case 1:
      return "Portrait";
    case 2:
      return "PortraitUpsideDown";
    case 3:
      return "LandscapeLeft";
    case 4:
      return "LandscapeRight";
    case 5:
      return "AutoRotation";
    default:
      return "Unknown";
  }
}

void LoggingBridge::OrientationChangeEvent() {
  // The detail is built before Say tests debug mode, so the screen is read even when nothing is
  // logged.
  Say({"OrientationChangeEvent",
       ". orientation: " + OrientationName(static_cast<int>(engine::Screen::orientation()))});
}

void LoggingBridge::AddAdListener(const std::string& objectName, const std::string& bannerType) {
  Say({"AddAdListener", ". objectName: " + objectName + "; bannerType: " + bannerType});
}

void LoggingBridge::RemoveAdListener(const std::string& objectName, const std::string& bannerType) {
  Say({"RemoveAdListener", ". objectName: " + objectName + "; bannerType: " + bannerType});
}

void LoggingBridge::SetBannerVisible(bool value) {
  Say({"SetBannerVisible", " to " + engine::BoolText(value)});
}

bool LoggingBridge::SetInterstitialListener(const std::string& objectName) {
  // The result travels in the line but showsResult stays false, so the default Text leaves it out.
  Say({"SetInterstitialListener", ". objectName: " + objectName, engine::BoolText(false)});
  return false;
}

std::string LoggingBridge::Text(const Line& line) const {
  std::string text = CallLine(std::string(line.operation) + line.detail);
  if (line.showsResult) text += ": " + line.result;
  return text;
}

void LoggingBridge::Write(const Line& line) const {
  // Matched by operation name, so renaming it in StartGDPR would send the line to the plug-in's
  // logger.
  if (gdprToEngineLog_ && line.operation == "StartGDPR") {
    engine::Log::Info(Text(line));
  } else {
    ZQEvents::zqLogger.Log(Text(line));
  }
}

void LoggingBridge::Say(const Line& line) const {
  if (DebugMode()) Write(line);
}

}  // namespace ZQEvents
