#pragma once
// Internet reachability checked by the native side, once or periodically; the answer arrives
// as `Succeeded` or `NotEstablished`. A check whose answer never comes raises nothing.

#include <string>

#include "engine/core/Event.hpp"

namespace ZQEvents {

class Internet {
 public:
  static inline engine::Event<> Succeeded;
  static inline engine::Event<> NotEstablished;

  /// Asks once whether `url` can be reached.
  static void CheckInternetAccess(const std::string& url);
  /// Asks again every `timeInterval` (the native side's unit) until stopped.
  static void StartInternetChecking(const std::string& url, int timeInterval);
  static void StopInternetChecking();

  static void OnSucceededEvent();
  static void OnNotEstablishedEvent();

  /// Back to the start of the process (test fixtures).
  static void ResetStatics();
};

}  // namespace ZQEvents
