// The decoders of the native side's answer messages on arbitrary bytes: none may crash, and
// what they decode must hang together (a reward only for a rewarded success, 0 when unreadable).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ads/NativeMessages.hpp"

using ZQEvents::AdMessage;
using ZQEvents::NativeMessages;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const AdMessage ad = NativeMessages::ParseAdEvent(text);
  if (!ad.decoded && (ad.channel != AdMessage::Channel::Unknown || !ad.event.empty())) std::abort();
  const bool rewarded = ad.channel == AdMessage::Channel::RewardedVideo && ad.event == "success";
  if (!rewarded && (ad.reward != 0 || ad.rewardError)) std::abort();
  if (ad.rewardError && ad.reward != 0) std::abort();
  (void)NativeMessages::ParsePolicyEvent(text);
  for (const char* key : {"result", "errorText", "type"}) {
    const auto form = NativeMessages::MemberTextForm(text, key);
    if (form && form->empty()) std::abort();  // a text form is never empty
  }
  return 0;
}
