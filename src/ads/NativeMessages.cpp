/*
 * Turns the native side's text messages into plain values that ZQEvents then acts on. ParseAdEvent
 * and ParsePolicyEvent decode with ZQJSON and pull text members out through StringMember, while
 * MemberTextForm uses nlohmann::json and learns of a bad parse from a discarded value instead of
 * an exception. The reward helpers signal their faults by throwing, and ParseAdEvent catches that
 * and stores the fault's text in the message.
 */
#include "ads/NativeMessages.hpp"

#include <cmath>
#include <limits>
#include <locale>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "engine/platform/Log.hpp"
#include "engine/platform/Text.hpp"
#include "util/ZQJSON.hpp"

namespace ZQEvents {

namespace {

using ZQUtils::JsonObject;
using ZQUtils::JsonValue;

// Round half to even, into a 32-bit integer; throws when there is no such integer.
int RoundReward(double value) {
  if (!std::isfinite(value)) throw std::invalid_argument("the reward is not a finite number");
  double whole = std::floor(value);
  const double fraction = value - whole;
  // An exact half moves up only from an odd floor: 2.5 stays 2, 3.5 goes from 3 to 4. For -2.5 the
  // floor is -3 and fmod gives -1, hence the test against 0; the result is -2.
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0)) whole += 1;
  // Checked after rounding, since 2147483647.5 has a floor in range but rounds to 2147483648;
  // casting an out-of-range double to int is undefined behaviour.
  if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max()) {
    throw std::overflow_error("Value was either too large or too small for an Int32.");
  }
  return static_cast<int>(whole);
}

int ReadReward(const JsonObject& event) {
  const JsonValue* data = event.Find("data");
  const JsonValue* reward =
      data != nullptr && data->GetObject() != nullptr ? data->GetObject()->Find("reward") : nullptr;
  if (reward == nullptr) throw std::invalid_argument("the event has no data.reward");
  if (const double* number = reward->GetNumber()) return RoundReward(*number);
  if (const auto text = reward->GetString()) {
    std::istringstream in{std::string(engine::Trim(*text))};
    // The classic locale fixes the decimal point as '.', whatever the global locale is.
    in.imbue(std::locale::classic());
    double number = 0;
    // The end-of-input test refuses trailing text: "12.5" gives 12, "12 coins" throws below.
    if (in >> number && in.peek() == std::char_traits<char>::eof()) return RoundReward(number);
  }
  throw std::invalid_argument("the reward is not a number");
}

std::string StringMember(const JsonObject& object, std::string_view key) {
  const JsonValue* value = object.Find(key);
  return value != nullptr ? value->AsString() : std::string();
}

}  // namespace

AdMessage NativeMessages::ParseAdEvent(const std::string& text) {
  AdMessage message;
  const JsonValue decoded = ZQUtils::ZQJSON::JsonDecode(text);
  const JsonObject* event = decoded.GetObject();
  if (event == nullptr) return message;
  message.decoded = true;
  const JsonValue* channel = event->Find("bannerType");
  const auto name = channel != nullptr ? channel->GetString() : std::nullopt;
  if (name && *name == "interstitial") message.channel = AdMessage::Channel::Interstitial;
  if (name && *name == "rewardedVideo") {
    message.channel = AdMessage::Channel::RewardedVideo;
  }
  if (name && *name == "innerInApp") message.channel = AdMessage::Channel::InnerInApp;
  message.event = StringMember(*event, "event");
  if (message.channel == AdMessage::Channel::RewardedVideo && message.event == "success") {
    try {
      message.reward = ReadReward(*event);
    } catch (const std::exception& e) {
      // The reward stays 0 and the message stays decoded, so the caller can still report the
      // success.
      message.rewardError = engine::Log::ExceptionText(e);
    }
  }
  return message;
}

std::optional<PolicyMessage> NativeMessages::ParsePolicyEvent(const std::string& text) {
  const JsonValue decoded = ZQUtils::ZQJSON::JsonDecode(text);
  const JsonObject* event = decoded.GetObject();
  if (event == nullptr) return std::nullopt;
  return PolicyMessage{StringMember(*event, "event"), StringMember(*event, "type")};
}

std::optional<std::string> NativeMessages::MemberTextForm(const std::string& json,
                                                          const char* key) {
  const auto parsed = nlohmann::json::parse(json, nullptr, false);
  if (parsed.is_discarded()) return std::nullopt;
  if (!parsed.is_object() || !parsed.contains(key)) return "null";
  // The replace handler substitutes invalid UTF-8 instead of letting dump throw.
  return parsed.at(key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace ZQEvents
