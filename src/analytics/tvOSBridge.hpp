#pragma once
// The analytics bridge of the TV box: debug lines only; custom events with data, revenue with
// all its arguments.

#include "analytics/CustomEventsBridge.hpp"

namespace Tallyo {

class tvOSBridge : public CustomEventsBridge {
 public:
  tvOSBridge() : CustomEventsBridge("tvOS", RevenueForm::Detailed) {}
};

}  // namespace Tallyo
