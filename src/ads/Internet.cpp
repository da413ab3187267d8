/*
 * Passes reachability requests to the bridge in use and raises an event for each answer, with
 * nothing kept here to tie an answer to its request.
 */
#include "ads/Internet.hpp"

#include "ads/NativeBridge.hpp"

namespace ZQEvents {

void Internet::CheckInternetAccess(const std::string& url) {
  NativeBridge::CheckInternetAccess(url);
}
void Internet::StartInternetChecking(const std::string& url, int timeInterval) {
  NativeBridge::StartInternetChecking(url, timeInterval);
}
void Internet::StopInternetChecking() { NativeBridge::StopInternetChecking(); }
void Internet::OnSucceededEvent() { Succeeded.Invoke(); }
void Internet::OnNotEstablishedEvent() { NotEstablished.Invoke(); }

// Does not stop a periodic check.
void Internet::ResetStatics() {
  Succeeded.Clear();
  NotEstablished.Clear();
}

}  // namespace ZQEvents
