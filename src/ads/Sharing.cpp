/*
 * Passes share requests to NativeBridge and raises the outcome as an event once
 * ZQEvents::onShareHandler has read the native answer; Share itself returns no result, so callers
 * subscribe before calling it.
 */
#include "ads/Sharing.hpp"

#include "ads/NativeBridge.hpp"

namespace ZQEvents {

std::vector<std::string> Sharing::GetSocialNetworks() { return NativeBridge::GetSocialNetworks(); }
void Sharing::Share(const std::string& networkName, const ShareParameters& parameters) {
  NativeBridge::Share(networkName, parameters);
}
void Sharing::OnCompletedEvent() { Completed.Invoke(); }
void Sharing::OnCaneledEvent() { Canceled.Invoke(); }
void Sharing::OnErrorEvent(const std::string& erroeText) { Error.Invoke(erroeText); }

void Sharing::ResetStatics() {
  Completed.Clear();
  Canceled.Clear();
  Error.Clear();
}

}  // namespace ZQEvents
