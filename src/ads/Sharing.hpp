#pragma once
// Sharing through the native side: the networks it can share to and a share request; the
// result arrives as `Completed`, `Canceled` or `Error` (with the error text as received).

#include <string>
#include <vector>

#include "ads/INativeBridge.hpp"
#include "engine/core/Event.hpp"

namespace ZQEvents {

class Sharing {
 public:
  static inline engine::Event<> Completed;
  static inline engine::Event<> Canceled;
  /// Argument: the error text in its JSON text form (quotes included, or null).
  static inline engine::Event<const std::string&> Error;

  /// Network names, in the native side's order; empty when it has none or fails.
  static std::vector<std::string> GetSocialNetworks();
  /// The parameter keys are the native plug-in's.
  static void Share(const std::string& networkName, const ShareParameters& parameters);

  static void OnCompletedEvent();
  static void OnCaneledEvent();
  static void OnErrorEvent(const std::string& erroeText);

  /// Back to the start of the process (test fixtures).
  static void ResetStatics();
};

}  // namespace ZQEvents
