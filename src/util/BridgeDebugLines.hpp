#pragma once
// What every bridge to a native plug-in has for its debug lines: the debug switch, off at
// construction, and the platform's name that opens each line ("Call iOS. ShowInterstitial").
// A bridge derives from this over its plug-in's bridge interface and decides where its lines go.

#include <string>
#include <string_view>

namespace ZQUtils {

template <class Interface>
class BridgeDebugLines : public Interface {
 public:
  bool DebugMode() const override { return debugMode_; }
  void SetDebugMode(bool value) override { debugMode_ = value; }

 protected:
  /// `platform` as the lines name it ("Android", "iOS", "Mock").
  explicit BridgeDebugLines(std::string_view platform) : platform_(platform) {}

  /// "Call " + platform + ". " + `rest`.
  std::string CallLine(std::string_view rest) const {
    std::string line = "Call " + platform_ + ". ";
    line += rest;
    return line;
  }

 private:
  std::string platform_;
  bool debugMode_ = false;
};

}  // namespace ZQUtils
