#pragma once
// The analytics bridge of desktop Macs: debug lines straight into the engine's log at
// information level, without the plug-in's prefix; custom events with data only.

#include "analytics/CustomEventsBridge.hpp"
#include "engine/platform/Log.hpp"

namespace Tallyo {

class MacBridge : public CustomEventsBridge {
 public:
  MacBridge() : CustomEventsBridge("macOS") {}

  void TYlogRevenue(const Text&, float, int) override {
    Debug([] { return "TYlogRevenue. "; });
  }
  void TYlogRevenueWithData(const Text&, float, int, const Text&, const Text&,
                            const Text&) override {
    Debug([] { return "TYlogRevenueWithData. "; });
  }

 protected:
  void Write(const std::string& line) const override { engine::Log::Info(line); }
};

}  // namespace Tallyo
