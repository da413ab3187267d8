#pragma once
// The analytics plug-in: one scene component that is both the plug-in's running instance and,
// through its static operations, the analytics interface the rest of the game calls. Every event
// is checked, handed to the native analytics plug-in through `NativeBridge`, written to the
// plug-in's log and raised as a notification event of the started instance.
//
// Free-form and timed events and custom data that arrive before start-up are held back and
// replayed once the plug-in has started; the fixed events go to the bridge at once. The component
// also reports each new scene by itself, watches the time scale (pause and resume notifications)
// and reports the application's own pause and resume to the native side.
//
// Under the start-up host it takes its switches from the hosted settings (the `cc...` statics),
// which the host fills every frame; without the host it uses its own scene settings. The started
// component survives scene loads and lives until the process ends. Main thread only. The statics
// are per process; `ResetStatics()` puts them back for test fixtures.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/EventData.hpp"
#include "analytics/LogText.hpp"
#include "debugmenu/Menu.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "logging/ZQLogger.hpp"

namespace Tallyo {

/// A notification of the plug-in: subscribers without arguments, called in subscription order.
using EmptyEventHandler = engine::Event<>;

class EventManager : public engine::Component {
 public:
  // --- Constants ------------------------------------------------------------------------------
  /// Reserved: may not be a key of event data or custom data.
  static constexpr std::string_view CUSTOM_EVENT_NAME_KEY = "custom_event_name";
  /// Reserved: may not be a key of event data or custom data.
  static constexpr std::string_view END_TIMED_EVENT_KEY = "end_timed_event";
  static constexpr std::string_view BALANCER_CONFIG_VERSION_KEY = "version_config";
  /// Name of the remote configuration's saved version (spelled so).
  static constexpr std::string_view BALANCER_CONFIG_VERSION_FIELD = "version_congig_save";
  /// Most entries a timed-event start or custom data carries; the earliest go first.
  static constexpr std::size_t MAX_DATA_ENTRIES = 8;

  // Analytics names of the fixed events; the native plug-in names them itself.
  static constexpr std::string_view SCENE_START = "scene_start";
  static constexpr std::string_view BUTTON_CLICK = "button_click";
  static constexpr std::string_view LEVEL_START = "level_start";
  static constexpr std::string_view LEVEL_WIN = "level_win";
  static constexpr std::string_view LEVEL_LOSE = "level_lose";
  static constexpr std::string_view LOOT_APPEND = "loot_append";
  static constexpr std::string_view LOOT_CONSUME = "loot_consume";
  static constexpr std::string_view GAME_OVER = "game_over";
  static constexpr std::string_view INAPP_SHOP_BUTTON_CLICK = "inapp_shop_button_click";
  static constexpr std::string_view INAPP_ITEM_BUTTON_CLICK = "inapp_item_button_click";
  static constexpr std::string_view INAPP_PURCHASE_COMPLETED = "inapp_purchase_completed";
  static constexpr std::string_view INAPP_PURCHASE_FAILED = "inapp_purchase_failed";
  static constexpr std::string_view INAPP_PURCHASE_CANCELLED = "inapp_purchase_cancelled";
  static constexpr std::string_view INAPP_PURCHASE_REFUNDED = "inapp_purchase_refunded";
  static constexpr std::string_view INAPP_PURCHASE_RESTORED = "inapp_purchase_restored";
  static constexpr std::string_view REVENUE_LOG = "amplitude_revenue_logged";
  static constexpr std::string_view REVENUE_LOG_WITH_DATA = "amplitude_revenue_with_data_logged";

  /// An event held back before start-up. `data` is the caller's own mapping; `timed` is "start"
  /// or "stop" for timed events and none for free-form ones.
  struct CachedLogEvent {
    std::string name;
    EventDataPtr data;
    std::optional<std::string> timed;
  };

  // --- Statics (one per process) --------------------------------------------------------------
  /// The started plug-in; set only at the end of a successful start-up and never cleared.
  static inline engine::Ref<EventManager> Instance;
  /// Prefix "Tallyo: ".
  static const ZQLogging::ZQLogger zqLogger;
  /// Payment types of builds for which the plug-in starts; "_ALL" admits every type.
  static inline std::vector<std::string> PERMISSION_PAYMENT{"_ALL"};
  /// The last custom data given before start-up; sent at start-up and kept afterwards.
  static inline EventDataPtr custoData;
  /// Events held back before start-up, in call order; none until the first one and after the
  /// replay.
  static inline std::optional<std::vector<CachedLogEvent>> cachedLogEvents;
  /// The plug-in runs under the host.
  static inline bool customCodeEnable = false;
  /// Hosted setting: debug mode.
  static inline bool ccDebugMode = false;
  /// Hosted setting: show the debug menu.
  static inline bool ccDebugMenu = false;

  // --- Scene settings and instance state ------------------------------------------------------
  /// Switches the bridge's debug lines on at start-up.
  bool DebugMode = false;
  /// Draw the debug menu (only without the host).
  bool DebugMenu = false;
  /// Name of the last scene reported.
  std::string currentLevel;
  /// Time scale seen in the previous frame.
  float currentTimescale = 1;

  EmptyEventHandler NewSceneEvent;
  EmptyEventHandler PauseEvent;
  EmptyEventHandler ResumeEvent;
  EmptyEventHandler StartSceneEvent;
  EmptyEventHandler ButtonClickEvent;
  EmptyEventHandler GameOverEvent;
  EmptyEventHandler StartLevelEvent;
  EmptyEventHandler LevelWinEvent;
  EmptyEventHandler LevelLoseEvent;
  EmptyEventHandler LootAppendEvent;
  EmptyEventHandler LootConsumeEvent;
  EmptyEventHandler InappShopButtonClickEvent;
  EmptyEventHandler InappItemButtonClickEvent;
  EmptyEventHandler InappPurchaseCompletedEvent;
  EmptyEventHandler InappPurchaseFailedEvent;
  EmptyEventHandler InappPurchaseCancelledEvent;
  EmptyEventHandler InappPurchaseRefundedEvent;
  EmptyEventHandler InappPurchaseRestoredEvent;
  EmptyEventHandler RevenueLogEvent;
  EmptyEventHandler RevenueLogWithDataEvent;
  EmptyEventHandler LogEventEvent;
  EmptyEventHandler LogTimedEventEvent;
  EmptyEventHandler EndTimedEventEvent;

  void BindFields(engine::FieldBinder& binder) override;

  /// Start-up proper, once the configuration files are read: becomes `Instance` (or removes its
  /// own object when another plug-in has started), starts the native side, replays the held-back
  /// events and sends the pending custom data.
  void LoadPlugin();

  // --- Fixed events: sent at once, before or after start-up alike -----------------------------
  static void StartScene(int sceneID, const Text& sceneName);
  static void ButtonClick(const Text& nameButton);
  static void GameOver(const Text& mode);
  static void StartLevel(const Text& nameLevel, const Text& mode);
  static void LevelWin(const Text& nameLevel, const Text& mode);
  static void LevelLose(const Text& nameLevel, const Text& mode);
  static void LootAppend(const Text& name, int volume);
  static void LootConsume(const Text& name, int volume, const Text& target);
  static void InappShopButtonClick();
  static void InappItemButtonClick(const Text& name, const Text& inappItemID);
  static void InappPurchaseCompleted(const Text& inappItemID);
  static void InappPurchaseFailed(const Text& inappItemID);
  static void InappPurchaseCancelled(const Text& inappItemID);
  static void InappPurchaseRefunded(const Text& inappItemID);
  static void InappPurchaseRestored(bool result);
  /// `price` in the store's currency units.
  static void TYlogRevenue(const Text& productID, float price, int quantity);
  static void TYlogRevenueWithData(const Text& productID, float price, int quantity,
                                   const Text& type, const Text& receipt, const Text& data);

  // --- Checked events: held back before start-up ----------------------------------------------
  // The forms with data throw std::invalid_argument when the data holds a reserved key, before
  // or after start-up; nothing is held back or sent then.
  static void LogEvent(const Text& logEventName);
  /// Sends every entry of `data`, however many.
  static void LogEvent(const Text& logEventName, const EventDataPtr& data);
  static void LogTimedEvent(const Text& timedEventName);
  /// Sends the last `MAX_DATA_ENTRIES` entries of `data`, removing the earlier ones from it.
  static void LogTimedEvent(const Text& timedEventName, const EventDataPtr& data);
  static void EndTimedEvent(const Text& timedEventName);
  /// Custom user data; before start-up only the last mapping is kept. None or an empty mapping
  /// does nothing. Cut to `MAX_DATA_ENTRIES` entries in place.
  static void SetCustomData(const EventDataPtr& data);

  /// The remote configuration's saved version, or the empty text.
  static std::string BalancerConfigVersion();
  /// Starts the native side (`NativeBridge::StartApp`).
  static void AppStart();

  // --- Debug menu and test-event generator ----------------------------------------------------
  /// The generator's event names, in the order `RandomGenerate` draws from.
  static constexpr std::array<std::string_view, 18> listGenerateEvents = {"StartScene",
                                                                          "ButtonClick",
                                                                          "LootAppend",
                                                                          "LootConsume",
                                                                          "StartLevel",
                                                                          "LevelWin",
                                                                          "LevelLose",
                                                                          "GameOver",
                                                                          "InappShopButtonClick",
                                                                          "InappItemButtonClick",
                                                                          "InappPurchaseCompleted",
                                                                          "InappPurchaseFailed",
                                                                          "InappPurchaseCancelled",
                                                                          "InappPurchaseRefunded",
                                                                          "InappPurchaseRestored",
                                                                          "LogEvent",
                                                                          "TYlogRevenue",
                                                                          "TYlogRevenueWithData"};
  /// The analytics debug menu, built on first use for the screen size of that moment and kept
  /// for the process.
  static Menu& newMenu();
  /// Draws `newMenu` in this GUI pass; needs no started plug-in.
  static void DrawDebugMenu();
  /// Clears `DebugMenu` of `Instance` (when started) and shows the menu's root next time.
  static void CloseDebugMenu();
  /// Fires the test event named `e` with its fixed values; an unknown name does nothing.
  static void GenerateEvent(std::string_view e);
  /// Fires one test event drawn uniformly from `listGenerateEvents`.
  void RandomGenerate();
  /// One more schedule of `RandomGenerate`: first after 0.3 s, then every 0.1 s (scaled time).
  void GenerateEventsStart();
  /// Cancels every schedule of `RandomGenerate` on this component.
  void GenerateEventsStop();

  /// Back to the start of the process (test fixtures).
  static void ResetStatics();

 protected:
  void OnStart() override;
  void OnUpdate() override;
  void OnApplicationPause(bool paused) override;
  void OnGui() override;

 private:
  static void CheckReservedKeys(const EventData& data);
  static void CutEventData(EventData& data);
  static void HoldBack(CachedLogEvent event);
  static void Raise(EmptyEventHandler EventManager::*event);
  static void SendCachedEvents();

  static inline std::unique_ptr<Menu> newMenu_;
};

}  // namespace Tallyo
