#pragma once
// The analytics bridge of Windows Store builds: debug lines only.

#include "analytics/LoggingBridge.hpp"

namespace Tallyo {

class UWPBridge : public LoggingBridge {
 public:
  UWPBridge() : LoggingBridge("UWP", DataForm::TypeName) {}

  void TYlogRevenue(const Text&, float, int) override {
    Debug([] { return "TYlogRevenue."; });
  }
  // Both revenue members write the same line.
  void TYlogRevenueWithData(const Text&, float, int, const Text&, const Text&,
                            const Text&) override {
    Debug([] { return "TYlogRevenue."; });
  }
};

}  // namespace Tallyo
