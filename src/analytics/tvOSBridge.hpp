#pragma once
// The analytics bridge of the TV box: debug lines only; custom events with data, revenue with
// all its arguments.

#include "analytics/CustomEventsBridge.hpp"

namespace Tallyo {

class tvOSBridge : public CustomEventsBridge {
 public:
  tvOSBridge() : CustomEventsBridge("tvOS") {}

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
