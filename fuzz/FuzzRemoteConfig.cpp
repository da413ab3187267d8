// The remote configuration's texts on arbitrary bytes: the same input read as app_config.json
// (providers, options, domains, the request body) and as a server answer or a shipped default
// (versions by position, parameter look-ups and typed reads). Nothing may crash; the request
// body must stay ASCII.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "QuietLog.hpp"
#include "config/remote/RemoteConfigText.hpp"

namespace {

void ReadEveryParameter(const RemoteConfigNode& configuration) {
  if (!configuration.is_object()) return;
  for (const auto& [provider, member] : configuration.items()) {
    if (!member.is_object() || !member.contains("config") || !member["config"].is_object())
      continue;
    for (const auto& [param, node] : member["config"].items()) {
      if (RemoteConfigText::FindParam(configuration, provider, param) == nullptr) std::abort();
      (void)RemoteConfigText::NodeText(node);
      (void)RemoteConfigText::NodeInt(node);
      (void)RemoteConfigText::NodeNumber(node);
      (void)RemoteConfigText::NodeBool(node);
      (void)node.dump();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QuietLog();
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const auto appConfig = RemoteConfigText::ParseAppConfig(text);
  const std::string body =
      RemoteConfigText::RequestBody("test", appConfig.mainDomain, appConfig.options);
  for (char c : body) {
    if (static_cast<unsigned char>(c) >= 0x80) std::abort();
  }

  const bool isConfiguration = RemoteConfigText::IsConfiguration(text);
  const RemoteConfigNode configuration = RemoteConfigText::Parse(text);
  if (isConfiguration != configuration.is_object()) std::abort();
  try {
    (void)RemoteConfigText::ProviderVersions(configuration, appConfig.providers);
  } catch (const std::invalid_argument&) {
    // A provider listed twice: the caller's failure, by design.
  }
  ReadEveryParameter(configuration);
  (void)RemoteConfigText::FindParam(configuration, "gameplay", "maxPower");
  return 0;
}
