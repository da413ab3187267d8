#pragma once
// The texts of the remote configuration, read and written without an engine: `app_config.json`
// (the providers and the server's address), the request body, and the configuration document
// (one member per provider, each with "version" and "config"). Parsing never throws and never
// crashes on bad input: what is missing reads as missing. Stateless.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/EventData.hpp"

/// A parsed document; members keep their order in the text, because providers are matched to
/// the configuration's members by position.
using RemoteConfigNode = nlohmann::ordered_json;

class RemoteConfigText {
 public:
  /// What `app_config.json` says; a missing part is "error", with its message logged.
  struct AppConfig {
    std::vector<std::string> providers;
    /// JSON text of "acs"."options".
    std::string options;
    std::string mainDomain;
    std::string reserveDomain;
  };

  /// Reads an `app_config.json` text. Missing parts are logged at error level ("Провайдеры не
  /// найдены", "reserve_acs_domain не найден", "main_acs_domain не найден").
  static AppConfig ParseAppConfig(std::string_view text);

  /// A document, or a discarded node when `text` is not JSON.
  static RemoteConfigNode Parse(std::string_view text);
  /// True when `text` is a JSON object, the only form of a configuration.
  static bool IsConfiguration(std::string_view text);

  /// The request body: {"mode": ..., "uid": ..., "configs": <options>}, ASCII only (every
  /// character beyond it becomes '?').
  static std::string RequestBody(std::string_view mode, std::string_view uid,
                                 std::string_view options);

  /// provider name -> the "version" text of the configuration's member at the provider's position
  /// (empty when there is none). A provider listed twice throws std::invalid_argument.
  static Tallyo::EventData ProviderVersions(const RemoteConfigNode& configuration,
                                            const std::vector<std::string>& providers);

  /// configuration[provider]["config"][param], or null when any step is missing.
  /// Transient: points into `configuration`.
  static const RemoteConfigNode* FindParam(const RemoteConfigNode& configuration,
                                           std::string_view provider, std::string_view param);

  /// A node as text: a string as it is, none as empty, anything else as its JSON text.
  static std::string NodeText(const RemoteConfigNode& node);
  /// A node read as a number: numbers, numeric texts and booleans; 0 otherwise.
  static double NodeNumber(const RemoteConfigNode& node);
  /// A node read as an integer: the number truncated and kept within int's range.
  static int NodeInt(const RemoteConfigNode& node);
  /// A node read as a boolean: booleans, "true"/"false" in any letter case, non-zero numbers.
  static bool NodeBool(const RemoteConfigNode& node);
};
