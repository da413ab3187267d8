#pragma once
// A bridge whose native plug-in takes free-form events only as custom events with data: events
// without data, timed events and custom data are dropped, and an event with data is written as
// "_TYcustom" with its data as JSON. Shared by the tvOS and macOS bridges.

#include <string_view>

#include "analytics/LoggingBridge.hpp"

namespace Tallyo {

class CustomEventsBridge : public LoggingBridge {
 public:
  void LogEvent(const Text&) override {}
  void LogEvent(const Text& logEventName, const EventData& data) override {
    Debug([&] {
      return "_TYcustom. name: " + std::string(Shown(logEventName)) + " data: " + DataText(data);
    });
  }
  void LogTimedEvent(const Text&) override {}
  void LogTimedEvent(const Text&, const EventData&) override {}
  void EndTimedEvent(const Text&) override {}
  void SetCustomData(const EventData&) override {}

 protected:
  explicit CustomEventsBridge(std::string_view platform,
                              RevenueForm revenueForm = RevenueForm::Named)
      : LoggingBridge(platform, DataForm::Json, revenueForm) {}
};

}  // namespace Tallyo
