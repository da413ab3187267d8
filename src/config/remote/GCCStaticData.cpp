/*
 * Keeps process-wide state for the remote configuration: the build mode, a stored unique id,
 * whether the application version has changed, and the servers' settings from a bundled file. The
 * id and the last seen version live in Prefs and so outlast a run, while the rest is held in
 * statics. GetMod depends on the build record, so that has to be parsed first.
 */
#include "config/remote/GCCStaticData.hpp"

#include <array>
#include <random>

#include "config/ZQBuildParamsInside.hpp"
#include "config/ZQParseJsonConfig.hpp"
#include "config/remote/RemoteConfigText.hpp"
#include "engine/assets/StreamingAssets.hpp"
#include "engine/net/WebRequest.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Prefs.hpp"

std::string GCCStaticData::GetMod() {
  // Any other build type gives "test", and so does the empty one before parsing.
  return ZQConfigsParser::ZQBuildParamsInside::build_type == "release" ? "live" : "test";
}

std::string GCCStaticData::NewGuid() {
  // Seeded once per process; later calls continue the same sequence.
  static std::mt19937_64 generator{std::random_device{}()};
  std::array<unsigned char, 16> bytes{};
  for (std::size_t i = 0; i < bytes.size(); i += 8) {
    const auto value = generator();
    // Splits each 64-bit number into eight bytes, lowest first: 0x1122 gives 0x22, 0x11, then
    // zeros.
    for (std::size_t k = 0; k < 8; ++k) bytes[i + k] = static_cast<unsigned char>(value >> (8 * k));
  }
  // Keeps the low four bits and sets the high ones to 4: 0xAB becomes 0x4B.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4: random
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // the standard variant
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Dashes after bytes 4, 6, 8 and 10 give the 8-4-4-4-12 grouping, 36 characters in all.
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kHex[bytes[i] >> 4];
    text += kHex[bytes[i] & 0x0F];
  }
  return text;
}

std::string GCCStaticData::GetUniqueID() {
  if (engine::Prefs::HasKey(UNIQUE_ID_KEY)) return engine::Prefs::GetString(UNIQUE_ID_KEY);
  std::string id = NewGuid();
  engine::Prefs::SetString(UNIQUE_ID_KEY, id);
  (void)engine::Prefs::Save();  // a failed save has logged; the id stays for this run
  return id;
}

bool GCCStaticData::UpdateVersionApp() {
  // An empty text means not yet compared. The answer is kept because the new version is stored
  // below, and a second comparison would find no change. A first run without a stored version
  // counts as an update.
  if (update_version.empty()) {
    if (version_app.empty()) version_app = engine::Application::version();
    const bool same = engine::Prefs::HasKey(VERSION_APP_KEY) &&
                      engine::Prefs::GetString(VERSION_APP_KEY) == version_app;
    if (!same) {
      engine::Prefs::SetString(VERSION_APP_KEY, version_app);
      (void)engine::Prefs::Save();  // a failed save has logged and keeps the change pending
    }
    update_version = same ? "false" : "true";
  }
  return update_version == "true";
}

std::string GCCStaticData::ReadStreamingAsset(std::string_view fileName) {
  const std::string path = engine::StreamingAssets::Combine(fileName);
  if (path.find("://") != std::string::npos) {
    auto request = engine::WebRequest::GetStreamingAsset(path);
    // `url_timeOut` is in seconds: 10 becomes 10000 ms.
    request->options().timeoutMs = static_cast<long>(url_timeOut * 1000);
    request->WaitBlocking();
    return request->text();
  }
  return ZQConfigsParser::ZQParseJsonConfig::ReadWholeFile(path);
}

void GCCStaticData::parse_app_config() {
  auto config = RemoteConfigText::ParseAppConfig(ReadStreamingAsset(APP_CONFIG_FILE_NAME));
  // Providers are added to those already listed, while the other three settings are replaced.
  listProvider.insert(listProvider.end(), config.providers.begin(), config.providers.end());
  options_acs = std::move(config.options);
  reserve_acs_domain = std::move(config.reserveDomain);
  main_acs_domain = std::move(config.mainDomain);
}

void GCCStaticData::ResetStatics() {
  url_timeOut = 10;
  one_call = false;
  // Makes the next UpdateVersionApp compare again; values stored in Prefs are not touched here.
  update_version.clear();
  error_auth.clear();
  error_code_auth.clear();
  version_app.clear();
  listProvider.clear();
  options_acs.clear();
  main_acs_domain.clear();
  reserve_acs_domain.clear();
  url_acs = "/api/v1/get-config";
}
