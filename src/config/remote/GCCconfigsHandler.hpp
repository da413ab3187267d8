#pragma once
// The remote-configuration client: fetches the game's settings from the configuration server
// once per process, keeps the last good answer in stored preferences ("default_storage_configs"),
// falls back to the shipped `default_storage_config.json`, reports the providers' versions to
// analytics ("init balancer") and answers typed look-ups of single parameters.
//
// The game starts it by calling `GCCConfigs()`; the request spins on the calling thread, so the
// frame loop stands still for up to `GCCStaticData::url_timeOut` seconds. Main thread only. The
// statics are per process; `ResetStatics()` puts them back for test fixtures.

#include <string>
#include <string_view>

#include "analytics/EventData.hpp"
#include "config/remote/RemoteConfigText.hpp"
#include "engine/core/Component.hpp"

class GCCconfigsHandler : public engine::Component {
 public:
  static constexpr std::string_view DEFAULT_CONFIG_FILE_NAME = "default_storage_config.json";
  static constexpr std::string_view STORED_CONFIG_KEY = "default_storage_configs";

  /// The answer of the last request, or "error".
  static inline std::string default_storage_configs_load;
  /// The raw text of the last response.
  static inline std::string postRequestResult;
  /// "error" after a failed request; empty otherwise.
  static inline std::string balancer_config;
  /// The configuration in use; null until `GCCConfigs()` has run.
  static inline RemoteConfigNode jsonNode;
  /// "live" or "test", fixed on the client's first use.
  static inline std::string mod;
  /// The installation's identifier, fixed on the client's first use.
  static inline std::string UID;

  /// The server's answer, or "error" (no answer within the time-out, an error status, or an
  /// answer that is no configuration).
  static std::string GetConfigs();
  /// The whole fetch; runs once per process. A provider listed twice in `app_config.json`
  /// throws std::invalid_argument.
  static void GCCConfigs();
  /// provider name -> version of the configuration in use, in the providers' order.
  static Tallyo::EventDataPtr ProviderVersions();

  /// The parameter written back as JSON text; "error" when missing.
  static std::string GetParamToString(std::string_view provider, std::string_view param);
  /// The parameter as an integer, looked up in the stored configuration text; 0 when missing.
  static int GetParamToInt(std::string_view provider, std::string_view param);
  /// 0 when missing.
  static float GetParamFloat(std::string_view provider, std::string_view param);
  /// false when missing.
  static bool GetParamBool(std::string_view provider, std::string_view param);
  /// The parameter when it is an object; the empty text (a string node) otherwise.
  static RemoteConfigNode GetParamObject(std::string_view provider, std::string_view param);
  /// The parameter when it is an array; a new empty array otherwise.
  static RemoteConfigNode GetParamJSONArray(std::string_view provider, std::string_view param);

  /// Back to the start of the process (test fixtures).
  static void ResetStatics();

 private:
  /// Sets `mod` and `UID` on the client's first use.
  static void InitStatics();
  /// The parameter's node in `configuration`; logs "Не Найден ..." when it is missing.
  static const RemoteConfigNode* FindParam(const RemoteConfigNode& configuration,
                                           std::string_view provider, std::string_view param);

  static inline bool staticsReady = false;
};
