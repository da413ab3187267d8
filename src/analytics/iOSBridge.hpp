#pragma once
// The analytics bridge of iPhones and iPads: debug lines only, event data printed as JSON and
// revenue with all its arguments.

#include "analytics/LoggingBridge.hpp"

namespace Tallyo {

class iOSBridge : public LoggingBridge {
 public:
  iOSBridge() : LoggingBridge("iOS", DataForm::Json, RevenueForm::Detailed) {}
};

}  // namespace Tallyo
