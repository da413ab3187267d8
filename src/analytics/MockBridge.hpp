#pragma once
// The logging-only bridge of desktop runs and tests: every member writes its debug line and
// nothing else. It also answers the identity look-ups, each with the empty text.

#include <string>

#include "analytics/LoggingBridge.hpp"

namespace Tallyo {

class MockBridge : public LoggingBridge {
 public:
  MockBridge() : LoggingBridge("Mock", DataForm::TypeName) {}

  void TYlogRevenue(const Text&, float, int) override {
    Debug([] { return "TYlogRevenue."; });
  }
  void TYlogRevenueWithData(const Text&, float, int, const Text&, const Text&,
                            const Text&) override {
    Debug([] { return "TYlogRevenueWithData."; });
  }

  void ResumeApp() {
    Debug([] { return "ResumeApp"; });
  }
  std::string GetAppID() { return Lookup("GetAppID"); }
  std::string GetURL() { return Lookup("GetURL"); }
  std::string GetDeviceInfo() { return Lookup("GetDeviceInfo"); }
  std::string GetGeoInfo() { return Lookup("GetGeoInfo"); }
  std::string GetAppInfo() { return Lookup("GetAppInfo"); }

 private:
  std::string Lookup(const char* name) {
    Debug([name] { return name; });
    return {};
  }
};

}  // namespace Tallyo
