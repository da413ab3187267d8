#pragma once
// Identity values of the application for the native analytics side. Nothing in the game sets
// them, so they stay empty unless a caller uses `SetParams`. Per process; `ResetStatics()` puts
// them back for test fixtures.

#include <string>
#include <vector>

namespace Tallyo {

class NativeInfo {
 public:
  static inline std::string appId;
  static inline std::string statUrl;
  static inline std::string deviceInfo;
  static inline std::string geoInfo;
  static inline std::string appInfo;
  static inline std::string payment;
  static inline std::vector<std::string> ALLOWED_TYPES_OF_PAYMENT;

  /// Sets `appId` and `payment`.
  static void SetParams(std::string _appID, std::string _payment);
  static const std::string& GetAppID() { return appId; }
  static const std::string& GetURL() { return statUrl; }
  static const std::string& GetDeviceInfo() { return deviceInfo; }
  static const std::string& GetGeoInfo() { return geoInfo; }
  static const std::string& GetAppInfo() { return appInfo; }

  /// Back to the start of the process (test fixtures).
  static void ResetStatics();
};

}  // namespace Tallyo
