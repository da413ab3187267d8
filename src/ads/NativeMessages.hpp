#pragma once
// Decoding of the native side's answer messages (one text each), apart from what they trigger:
// ad events and policy events are JSON objects read with ZQJSON; share results and policy
// checks are read with the JSON document reader, their members in JSON text form. Any text
// decodes to a result; nothing here throws or logs.

#include <optional>
#include <string>

namespace ZQEvents {

/// An ad event: its channel ("bannerType") and event, and for a rewarded success the reward.
struct AdMessage {
  enum class Channel { Unknown, Interstitial, RewardedVideo, InnerInApp };
  /// False: the text is not a JSON object (an unknown ad event).
  bool decoded = false;
  Channel channel = Channel::Unknown;
  /// The "event" member; empty when missing or not a string.
  std::string event;
  /// A rewarded success's "data"."reward", rounded half to even; 0 when it cannot be read.
  int reward = 0;
  /// Why the reward of a rewarded success could not be read: the fault's text form.
  std::optional<std::string> rewardError;
};

/// A policy event: its "event" and "type" members (empty when missing or not strings).
struct PolicyMessage {
  std::string event;
  std::string type;
};

class NativeMessages {
 public:
  static AdMessage ParseAdEvent(const std::string& text);
  /// None when the text is not a JSON object.
  static std::optional<PolicyMessage> ParsePolicyEvent(const std::string& text);
  /// Member `key` of a JSON text in its JSON text form: a string keeps its quotes, a missing
  /// member (or a text that is not an object) reads null. None when the text is not JSON.
  static std::optional<std::string> MemberTextForm(const std::string& json, const char* key);
};

}  // namespace ZQEvents
