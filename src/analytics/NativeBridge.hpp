#pragma once
// The one analytics bridge of the process and the static calls through which the event manager
// reaches it. The bridge is made on first use, `MockBridge` unless a runner or a test chose
// another with `UseBridge`, and lives until the process ends (or `ResetStatics()`).
// Main thread only.

#include <memory>
#include <string>
#include <string_view>

#include "analytics/INativeBridge.hpp"

namespace Tallyo {

class NativeBridge {
 public:
  /// The bridge of a platform by name, letter case ignored: "Android", "iOS", "tvOS", "macOS",
  /// "UWP" or "Mock"; null for any other name.
  static std::unique_ptr<INativeBridge> MakeBridge(std::string_view name);
  /// Replaces the bridge in use (a null bridge is ignored).
  static void UseBridge(std::unique_ptr<INativeBridge> bridge);
  /// The bridge in use, made on first use. Transient: replaced by `UseBridge`.
  static INativeBridge& nativeBridge();

  static void SetDebugMode(bool debugMode);
  static void StartApp();
  static void PauseApp();
  /// Resuming is reported as a second start.
  static void ResumeApp();

  static std::string GetAppID();
  static std::string GetURL();
  static std::string GetDeviceInfo();
  static std::string GetGeoInfo();
  static std::string GetAppInfo();

  static void StartScene(int sceneID, const Text& sceneName);
  static void ButtonClick(const Text& buttonName);
  static void GameOver(const Text& mode);
  static void LootAppend(const Text& name, int volume);
  static void LootConsume(const Text& name, int volume, const Text& target);
  static void StartLevel(const Text& name, const Text& mode);
  static void LevelWin(const Text& name, const Text& mode);
  static void LevelLose(const Text& name, const Text& mode);
  static void InappShopButtonClick();
  static void InappItemButtonClick(const Text& name, const Text& inappItemID);
  static void InappPurchaseCompleted(const Text& inappItemID);
  static void InappPurchaseFailed(const Text& inappItemID);
  static void InappPurchaseCancelled(const Text& inappItemID);
  static void InappPurchaseRefunded(const Text& inappItemID);
  static void InappPurchaseRestored(bool result);
  static void LogEvent(const Text& logEventName);
  static void LogEvent(const Text& logEventName, const EventData& data);
  static void LogTimedEvent(const Text& timedEventName);
  static void LogTimedEvent(const Text& timedEventName, const EventData& data);
  static void EndTimedEvent(const Text& timedEventName);
  static void SetCustomData(const EventData& data);
  static void TYlogRevenue(const Text& productID, float price, int quantity);
  static void TYlogRevenueWithData(const Text& productID, float price, int quantity,
                                   const Text& type, const Text& receipt, const Text& data);

  /// Drops the bridge; the next use makes a new default one (test fixtures).
  static void ResetStatics();
};

}  // namespace Tallyo
