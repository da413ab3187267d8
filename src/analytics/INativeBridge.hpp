#pragma once
// The contract between the analytics plug-in and the platform's native analytics plug-in. Every
// member is fire-and-forget: nothing comes back, and a bridge never lets a native failure reach
// its caller. Texts may be none (`std::nullopt`), which a bridge hands on as none.

#include "analytics/EventData.hpp"
#include "analytics/LogText.hpp"

namespace Tallyo {

class INativeBridge {
 public:
  virtual ~INativeBridge() = default;

  /// Debug lines are written only while this is true; false at construction.
  virtual bool DebugMode() const = 0;
  virtual void SetDebugMode(bool value) = 0;

  virtual void StartApp() = 0;
  virtual void PauseApp() = 0;
  virtual void StartScene(int sceneID, const Text& sceneName) = 0;
  virtual void ButtonClick(const Text& buttonName) = 0;
  virtual void GameOver(const Text& mode) = 0;
  virtual void LootAppend(const Text& name, int volume) = 0;
  virtual void LootConsume(const Text& name, int volume, const Text& target) = 0;
  virtual void StartLevel(const Text& name, const Text& mode) = 0;
  virtual void LevelWin(const Text& name, const Text& mode) = 0;
  virtual void LevelLose(const Text& name, const Text& mode) = 0;
  virtual void InappShopButtonClick() = 0;
  virtual void InappItemButtonClick(const Text& name, const Text& inappItemID) = 0;
  virtual void InappPurchaseCompleted(const Text& inappItemID) = 0;
  virtual void InappPurchaseFailed(const Text& inappItemID) = 0;
  virtual void InappPurchaseCancelled(const Text& inappItemID) = 0;
  virtual void InappPurchaseRefunded(const Text& inappItemID) = 0;
  virtual void InappPurchaseRestored(bool result) = 0;
  virtual void LogEvent(const Text& logEventName) = 0;
  /// `data` is the caller's mapping, never null here.
  virtual void LogEvent(const Text& logEventName, const EventData& data) = 0;
  virtual void LogTimedEvent(const Text& timedEventName) = 0;
  virtual void LogTimedEvent(const Text& timedEventName, const EventData& data) = 0;
  virtual void EndTimedEvent(const Text& timedEventName) = 0;
  virtual void SetCustomData(const EventData& data) = 0;
  /// `price` in the store's currency units.
  virtual void TYlogRevenue(const Text& productID, float price, int quantity) = 0;
  virtual void TYlogRevenueWithData(const Text& productID, float price, int quantity,
                                    const Text& type, const Text& receipt, const Text& data) = 0;
};

}  // namespace Tallyo
