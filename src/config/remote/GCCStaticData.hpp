#pragma once
// The remote-configuration client's shared state and helpers: the installation's identifier,
// the application version seen last, the request's mode and what `app_config.json` says.
// Stored preferences: "uniqueID" and "vers_app". Main thread only. The statics are per
// process; `ResetStatics()` puts them back for test fixtures.

#include <string>
#include <string_view>
#include <vector>

class GCCStaticData {
 public:
  /// Seconds the request may take before it is given up.
  static inline float url_timeOut = 10;
  /// Set once `GCCconfigsHandler::GCCConfigs` has run.
  static inline bool one_call = false;
  /// "true" or "false" once `UpdateVersionApp` has decided; empty before.
  static inline std::string update_version;
  /// Error text of the last failed request.
  static inline std::string error_auth;
  /// The same error text.
  static inline std::string error_code_auth;
  /// The application's version text, read from the application on first use.
  static inline std::string version_app;
  /// Provider names of `app_config.json`, in order; appended to by each `parse_app_config`.
  static inline std::vector<std::string> listProvider;
  /// JSON text of "acs"."options", sent to the server unchanged.
  static inline std::string options_acs;
  /// Base address of the configuration server (scheme and host).
  static inline std::string main_acs_domain;
  /// A second base address; kept, not used for requests.
  static inline std::string reserve_acs_domain;
  /// Path of the request on the server.
  static inline std::string url_acs = "/api/v1/get-config";

  static constexpr std::string_view APP_CONFIG_FILE_NAME = "app_config.json";
  static constexpr std::string_view UNIQUE_ID_KEY = "uniqueID";
  static constexpr std::string_view VERSION_APP_KEY = "vers_app";

  /// "live" for release builds, "test" for every other build type (and before the build
  /// parameters are read).
  static std::string GetMod();
  /// The stored "uniqueID"; without one, a new random GUID ("xxxxxxxx-xxxx-xxxx-xxxx-
  /// xxxxxxxxxxxx", lower-case hexadecimal) is stored, saved and returned.
  static std::string GetUniqueID();
  /// Whether the application version differs from the one stored under "vers_app" (which it
  /// then replaces); decided once per process.
  static bool UpdateVersionApp();
  /// Reads `app_config.json` into `listProvider`, `options_acs` and the two domains.
  static void parse_app_config();

  /// A file of the streaming assets as text: read from disk, or fetched when the streaming
  /// assets are a URL (a failed fetch gives what arrived). Throws std::runtime_error when a
  /// file on disk cannot be read.
  static std::string ReadStreamingAsset(std::string_view fileName);
  /// A new random GUID in its standard text form.
  static std::string NewGuid();

  /// Back to the start of the process (test fixtures).
  static void ResetStatics();
};
