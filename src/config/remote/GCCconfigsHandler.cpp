/*
 * Settles on one configuration text per process and answers parameter look-ups from it.
 * `GCCConfigs` takes the server's answer from `GetConfigs`, or after a failure the stored text, or
 * without one the shipped file. The chosen text goes into the preferences and is parsed into
 * `jsonNode`. The typed getters then read `jsonNode`, except `GetParamToInt`, which parses the
 * stored text again. Before `GCCConfigs` has run, `jsonNode` is null and look-ups in it end in
 * their missing-parameter results.
 */
#include "config/remote/GCCconfigsHandler.hpp"

#include "analytics/EventManager.hpp"
#include "config/remote/GCCStaticData.hpp"
#include "engine/net/WebRequest.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Prefs.hpp"

namespace {

constexpr const char* kError = "error";

std::string MissingMessage(std::string_view param) {
  return "Не Найден \"" + std::string(param) + "\" параметр";
}

}  // namespace

// Runs once until `ResetStatics`. Whatever `GetMod` answers at that moment stays in `mod`, so a
// first use before the build parameters are read fixes it at "test".
void GCCconfigsHandler::InitStatics() {
  if (staticsReady) return;
  staticsReady = true;
  mod = GCCStaticData::GetMod();
  UID = GCCStaticData::GetUniqueID();
}

std::string GCCconfigsHandler::GetConfigs() {
  InitStatics();
  // Must come before the body and the address are built, because it fills `options_acs` and
  // `main_acs_domain`.
  GCCStaticData::parse_app_config();
  const std::string body = RemoteConfigText::RequestBody(mod, UID, GCCStaticData::options_acs);
  auto request = engine::WebRequest::Post(GCCStaticData::main_acs_domain + GCCStaticData::url_acs,
                                          body, {{"Content%20Type", "application/json"}});
  // The frame loop's clock stands still while this spins, so the wait keeps its own.
  if (!request->Send()->WaitBlockingFor(GCCStaticData::url_timeOut)) {
    engine::Log::Info("timeOut превышен");
    request->Abort();
    return kError;
  }
  postRequestResult = request->text();
  std::string error = request->error();
  // An answer that is no configuration would replace the last good one with garbage.
  if (error.empty() && !RemoteConfigText::IsConfiguration(postRequestResult))
    error = "The answer is not a configuration";
  if (error.empty()) {
    GCCStaticData::error_auth.clear();
    return postRequestResult;
  }
  GCCStaticData::error_auth = error;
  GCCStaticData::error_code_auth = error;
  return kError;
}

void GCCconfigsHandler::GCCConfigs() {
  InitStatics();
  if (GCCStaticData::one_call) return;
  // Done before the fallback is chosen: after a version change a failed request then leads to the
  // shipped file, not to a text stored by the previous version.
  if (GCCStaticData::UpdateVersionApp()) engine::Prefs::DeleteKey(STORED_CONFIG_KEY);
  default_storage_configs_load = GetConfigs();
  // A real answer can't be mistaken for the marker, since `GetConfigs` returns only JSON objects
  // on success and the bare word error is not one.
  if (default_storage_configs_load == kError) balancer_config = kError;

  const bool failed = balancer_config == kError;
  std::string configuration;
  if (!failed) {
    configuration = default_storage_configs_load;
  } else if (engine::Prefs::HasKey(STORED_CONFIG_KEY)) {
    configuration = engine::Prefs::GetString(STORED_CONFIG_KEY);
  } else {
    configuration = GCCStaticData::ReadStreamingAsset(DEFAULT_CONFIG_FILE_NAME);
  }
  // The fallback texts are written back too, so the shipped file becomes the stored configuration,
  // and `GetParamToInt` and `jsonNode` work from the same text.
  engine::Prefs::SetString(STORED_CONFIG_KEY, configuration);
  (void)engine::Prefs::Save();  // a failed save has logged; this run goes on with the text set
  jsonNode = RemoteConfigText::Parse(engine::Prefs::GetString(STORED_CONFIG_KEY));

  const auto versions = ProviderVersions();
  Tallyo::EventManager::LogEvent("init balancer", versions);
  Tallyo::EventManager::SetCustomData(versions);
  GCCStaticData::one_call = true;
}

Tallyo::EventDataPtr GCCconfigsHandler::ProviderVersions() {
  return std::make_shared<Tallyo::EventData>(
      RemoteConfigText::ProviderVersions(jsonNode, GCCStaticData::listProvider));
}

const RemoteConfigNode* GCCconfigsHandler::FindParam(const RemoteConfigNode& configuration,
                                                     std::string_view provider,
                                                     std::string_view param) {
  const RemoteConfigNode* node = RemoteConfigText::FindParam(configuration, provider, param);
  if (node == nullptr) engine::Log::Error(MissingMessage(param));
  return node;
}

std::string GCCconfigsHandler::GetParamToString(std::string_view provider, std::string_view param) {
  InitStatics();
  const RemoteConfigNode* node = RemoteConfigText::FindParam(jsonNode, provider, param);
  if (node == nullptr) {
    engine::Log::Error("Ненайдет \"" + std::string(param) + "\" параметр");
    return kError;
  }
  // `dump` keeps JSON quoting: a string parameter abc comes back as "abc" with its quotes, while
  // the number 5 comes back as 5.
  return node->dump();
}

int GCCconfigsHandler::GetParamToInt(std::string_view provider, std::string_view param) {
  InitStatics();
  // Each call parses the whole stored text. `node` points into `stored`, which therefore has to
  // live until `NodeInt` has read it.
  const auto stored = RemoteConfigText::Parse(engine::Prefs::GetString(STORED_CONFIG_KEY));
  const RemoteConfigNode* node = FindParam(stored, provider, param);
  return node != nullptr ? RemoteConfigText::NodeInt(*node) : 0;
}

float GCCconfigsHandler::GetParamFloat(std::string_view provider, std::string_view param) {
  InitStatics();
  const RemoteConfigNode* node = FindParam(jsonNode, provider, param);
  return node != nullptr ? static_cast<float>(RemoteConfigText::NodeNumber(*node)) : 0.0f;
}

bool GCCconfigsHandler::GetParamBool(std::string_view provider, std::string_view param) {
  InitStatics();
  const RemoteConfigNode* node = FindParam(jsonNode, provider, param);
  return node != nullptr && RemoteConfigText::NodeBool(*node);
}

RemoteConfigNode GCCconfigsHandler::GetParamObject(std::string_view provider,
                                                   std::string_view param) {
  InitStatics();
  const RemoteConfigNode* node = FindParam(jsonNode, provider, param);
  // Returns a deep copy, so the caller may change it without touching `jsonNode`.
  if (node != nullptr && node->is_object()) return *node;
  return RemoteConfigNode("");
}

RemoteConfigNode GCCconfigsHandler::GetParamJSONArray(std::string_view provider,
                                                      std::string_view param) {
  InitStatics();
  const RemoteConfigNode* node = FindParam(jsonNode, provider, param);
  if (node != nullptr && node->is_array()) return *node;
  return RemoteConfigNode::array();
}

// `one_call` belongs to `GCCStaticData` and is not touched here; while it is set, `GCCConfigs`
// still returns early.
void GCCconfigsHandler::ResetStatics() {
  default_storage_configs_load.clear();
  postRequestResult.clear();
  balancer_config.clear();
  jsonNode = RemoteConfigNode();
  mod.clear();
  UID.clear();
  staticsReady = false;
}
