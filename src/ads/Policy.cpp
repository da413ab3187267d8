/*
 * Forwards consent requests and state queries to NativeBridge and turns the native side's policy
 * messages into events. Calls go out through the one-line wrappers; events come back separately,
 * when ZQEvents::onPolicyHandler or ZQEvents::CheckStatusPolicy calls the On... methods. The class
 * stores no consent state itself, so each query asks the bridge again.
 */
#include "ads/Policy.hpp"

#include "ads/NativeBridge.hpp"

namespace ZQEvents {

bool Policy::IsReady() { return NativeBridge::IsPolicyReady(); }
void Policy::ShowPolicyContent() { NativeBridge::ShowPolicyContent(); }
void Policy::ShowRegisterPolicyContent() { NativeBridge::ShowRegisterPolicyContent(); }
std::string Policy::GetPrivacyUrl() { return NativeBridge::GetPrivacyUrl(); }
std::string Policy::GetEulaUrl() { return NativeBridge::GetEulaUrl(); }
std::string Policy::GetTosUrl() { return NativeBridge::GetTosUrl(); }
std::string Policy::GetRegisterText() { return NativeBridge::GetRegisterText(); }
void Policy::StartGDPR() { NativeBridge::StartGDPR(); }
bool Policy::IsPolicyShown() { return NativeBridge::IsPolicyShown(); }
bool Policy::IsBasePolicyRequired() { return NativeBridge::IsBasePolicyRequired(); }
bool Policy::IsRegisterPolicyRequired() { return NativeBridge::IsRegisterPolicyRequired(); }
bool Policy::IsBasePolicyAccepted() { return NativeBridge::IsBasePolicyAccepted(); }
bool Policy::IsRegisterPolicyAccepted() { return NativeBridge::IsRegisterPolicyAccepted(); }
bool Policy::IsRegisterPolicyRevoked() { return NativeBridge::IsRegisterPolicyRevoked(); }
std::string Policy::GetPolicyError() { return NativeBridge::GetPolicyError(); }

void Policy::OnReadyEvent() { Ready.Invoke(); }
void Policy::OnShownEvent() { Shown.Invoke(); }
void Policy::OnErrorEvent(const std::string& type) { Error.Invoke(type); }
// The text comes in two forms: onPolicyHandler passes the plain member, CheckStatusPolicy its JSON
// text form, so a string arrives there with its quotes.
void Policy::OnAcceptedEvent(const std::string& type) { Accepted.Invoke(type); }
void Policy::OnRevokedEvent(const std::string& type) { Revoked.Invoke(type); }
void Policy::OnUnknownEvent() { Unknown.Invoke(); }

// Drops the subscribers only; the bridge is not touched.
void Policy::ResetStatics() {
  Ready.Clear();
  Shown.Clear();
  Error.Clear();
  Accepted.Clear();
  Revoked.Clear();
  Unknown.Clear();
}

}  // namespace ZQEvents
