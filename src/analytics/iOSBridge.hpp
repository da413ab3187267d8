#pragma once
// The analytics bridge of iPhones and iPads: debug lines only, event data printed as JSON and
// revenue with all its arguments.

#include "analytics/LoggingBridge.hpp"

namespace Tallyo {

class iOSBridge : public LoggingBridge {
 public:
  iOSBridge() : LoggingBridge("iOS", DataForm::Json) {}

  void TYlogRevenue(const Text& productID, float price, int quantity) override {
    Debug([&] { return DetailedRevenueLine(productID, price, quantity); });
  }
  void TYlogRevenueWithData(const Text& productID, float price, int quantity, const Text& type,
                            const Text& receipt, const Text& data) override {
    Debug([&] {
      return DetailedRevenueWithDataLine(productID, price, quantity, type, receipt, data);
    });
  }
};

}  // namespace Tallyo
