#pragma once
// The debug lines every analytics bridge writes, in one wording: "Call " + the platform's name +
// ". " + the member and its arguments, written only while `DebugMode` is true. A platform bridge
// passes its name and how it prints event data, and overrides the members whose lines differ.
// The Android bridge writes the same lines after its Java call.

#include <string>
#include <string_view>

#include "analytics/INativeBridge.hpp"
#include "logging/ZQLogger.hpp"
#include "util/BridgeDebugLines.hpp"

namespace Tallyo {

class LoggingBridge : public ZQUtils::BridgeDebugLines<INativeBridge> {
 public:
  void StartApp() override;
  void PauseApp() override;
  void StartScene(int sceneID, const Text& sceneName) override;
  void ButtonClick(const Text& buttonName) override;
  void GameOver(const Text& mode) override;
  void LootAppend(const Text& name, int volume) override;
  void LootConsume(const Text& name, int volume, const Text& target) override;
  void StartLevel(const Text& name, const Text& mode) override;
  void LevelWin(const Text& name, const Text& mode) override;
  void LevelLose(const Text& name, const Text& mode) override;
  void InappShopButtonClick() override;
  void InappItemButtonClick(const Text& name, const Text& inappItemID) override;
  void InappPurchaseCompleted(const Text& inappItemID) override;
  void InappPurchaseFailed(const Text& inappItemID) override;
  void InappPurchaseCancelled(const Text& inappItemID) override;
  void InappPurchaseRefunded(const Text& inappItemID) override;
  void InappPurchaseRestored(bool result) override;
  void LogEvent(const Text& logEventName) override;
  void LogEvent(const Text& logEventName, const EventData& data) override;
  void LogTimedEvent(const Text& timedEventName) override;
  void LogTimedEvent(const Text& timedEventName, const EventData& data) override;
  void EndTimedEvent(const Text& timedEventName) override;
  void SetCustomData(const EventData& data) override;
  void TYlogRevenue(const Text& productID, float price, int quantity) override;
  void TYlogRevenueWithData(const Text& productID, float price, int quantity, const Text& type,
                            const Text& receipt, const Text& data) override;

  /// Names the mapping's type and lists none of its entries.
  static constexpr std::string_view DATA_TYPE_TEXT = "Tallyo.EventData";

 protected:
  enum class DataForm {
    TypeName,  ///< `DATA_TYPE_TEXT`
    Json,      ///< the entries as one JSON object
  };

  enum class RevenueForm {
    Named,     ///< the member's name only
    Detailed,  ///< the member's name and every argument
  };

  /// `platform` as the lines name it ("Android", "iOS", ...).
  LoggingBridge(std::string_view platform, DataForm dataForm,
                RevenueForm revenueForm = RevenueForm::Named);

  /// Writes "Call <platform>. " + `line` when debug mode is on; `line` is only built then.
  template <class BuildLine>
  void Debug(BuildLine&& buildLine) const {
    if (DebugMode()) Write(CallLine(buildLine()));
  }
  /// Where the lines go: the plug-in's logger (prefix "Tallyo: ") unless overridden.
  virtual void Write(const std::string& line) const;
  /// The data as this platform prints it.
  std::string DataText(const EventData& data) const;

 private:
  DataForm dataForm_;
  RevenueForm revenueForm_;
};

}  // namespace Tallyo
