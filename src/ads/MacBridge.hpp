/*
 * Rewords the base bridge's log lines for macOS by overriding Text, which runs just before a line
 * is written; the answers and the debug mode test stay those of the base class.
 */
#pragma once
// The macOS stub: lines "Call macOS. ..."; the policy queries and text getters show their
// result, two readiness answers are logged as "Bridge ...", and `StartGDPR` goes to the
// engine's log.

#include <array>
#include <string_view>

#include "ads/LoggingBridge.hpp"

namespace ZQEvents {

class MacBridge : public LoggingBridge {
 public:
  MacBridge() : LoggingBridge("macOS", true) {}

 protected:
  std::string Text(const Line& line) const override {
    // These must match the operation names the base passes to Quiet and QuietText letter for
    // letter; a name that matches nothing is silently without effect.
    static constexpr std::array<std::string_view, 11> kShowResult = {"IsPolicyShown",
                                                                     "IsBasePolicyRequired",
                                                                     "IsRegisterPolicyRequired",
                                                                     "IsBasePolicyAccepted",
                                                                     "IsRegisterPolicyAccepted",
                                                                     "IsRegisterPolicyRevoked",
                                                                     "GetPolicyError",
                                                                     "GetPrivacyUrl",
                                                                     "GetEulaUrl",
                                                                     "GetTosUrl",
                                                                     "GetRegisterText"};
    // The line arrives const, so the flag is changed on a copy.
    Line shown = line;
    // The flag is only ever raised, so lines that already show their result keep it.
    for (auto name : kShowResult) shown.showsResult = shown.showsResult || line.operation == name;
    // These two skip the default wording and put "Bridge" before the operation name.
    if (line.operation == "IsRewardedVideoReady" || line.operation == "IsCommercialReady") {
      return "Call macOS. Bridge " + std::string(line.operation) + ": " + line.result;
    }
    return LoggingBridge::Text(shown);
  }
};

}  // namespace ZQEvents
