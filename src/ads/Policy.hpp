#pragma once
// The consent face of the plug-in: the native side's base and register policy screens, their
// addresses, and its policy events. On Android the state queries are not answered by the
// native side (false or empty text); a subscriber keeps its own record from the events.

#include <string>

#include "engine/core/Event.hpp"

namespace ZQEvents {

class Policy {
 public:
  static inline engine::Event<> Ready;
  static inline engine::Event<> Shown;
  /// Argument: the message's "type", as the native side sent it.
  static inline engine::Event<const std::string&> Error;
  static inline engine::Event<const std::string&> Accepted;
  static inline engine::Event<const std::string&> Revoked;
  /// Never raised by the plug-in: an unrecognised policy event is ignored.
  static inline engine::Event<> Unknown;

  /// The native "isPolicyReady".
  static bool IsReady();
  /// The base policy screen.
  static void ShowPolicyContent();
  static void ShowRegisterPolicyContent();
  static std::string GetPrivacyUrl();
  static std::string GetEulaUrl();
  static std::string GetTosUrl();
  static std::string GetRegisterText();
  static void StartGDPR();
  static bool IsPolicyShown();
  static bool IsBasePolicyRequired();
  static bool IsRegisterPolicyRequired();
  static bool IsBasePolicyAccepted();
  static bool IsRegisterPolicyAccepted();
  static bool IsRegisterPolicyRevoked();
  static std::string GetPolicyError();

  static void OnReadyEvent();
  static void OnShownEvent();
  static void OnErrorEvent(const std::string& type);
  static void OnAcceptedEvent(const std::string& type);
  static void OnRevokedEvent(const std::string& type);
  static void OnUnknownEvent();

  /// Back to the start of the process (test fixtures).
  static void ResetStatics();
};

}  // namespace ZQEvents
