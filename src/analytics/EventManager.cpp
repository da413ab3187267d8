#include "analytics/EventManager.hpp"

#include <stdexcept>

#include "analytics/NativeBridge.hpp"
#include "analytics/NativeInfo.hpp"
#include "config/ZQParseJsonConfig.hpp"
#include "engine/core/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Scenes.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Text.hpp"

namespace Tallyo {

using ZQConfigsParser::ZQParseJsonConfig;

namespace {

constexpr const char* kCustomEventNameMessage =
    "Нельзя использовать custom_event_name в качестве ключа кастомного события!";
constexpr const char* kEndTimedEventMessage =
    "Нельзя использовать end_timed_event в качестве ключа кастомного события!";

bool IsEmpty(const Text& name) { return !name || name->empty(); }

}  // namespace

const ZQLogging::ZQLogger EventManager::zqLogger(std::string("Tallyo: "));

void EventManager::BindFields(engine::FieldBinder& binder) {
  binder.Field("DebugMode", DebugMode);
  binder.Field("DebugMenu", DebugMenu);
}

// --- Start-up ----------------------------------------------------------------------------------

void EventManager::OnStart() {
  if (!ZQParseJsonConfig::instance) {
    engine::SceneObject::Create("ZQConfigsParser")->AddComponent<ZQParseJsonConfig>();
  }
  ZQParseJsonConfig::isParseEnd([self = engine::Ref<EventManager>(this)] {
    if (self) self->LoadPlugin();
  });
}

void EventManager::LoadPlugin() {
  if (Instance) {
    engine::Destroy(&sceneObject());
    return;
  }
  const auto buildParams = ZQParseJsonConfig::GetZQBuildParams();
  const std::string payment = buildParams ? buildParams->payment : std::string();
  bool qualifies = false;
  for (const auto& permitted : PERMISSION_PAYMENT) {
    if (permitted == payment || permitted == "_ALL") qualifies = true;
  }
  if (!qualifies) {
    engine::Destroy(&sceneObject());
    return;
  }
  Instance = engine::Ref<EventManager>(this);
  engine::DontDestroyOnLoad(&sceneObject());
  AppStart();
  if (customCodeEnable) {
    DebugMenu = ccDebugMenu;
    DebugMode = ccDebugMode;
    if (ccDebugMode) NativeBridge::SetDebugMode(true);
  } else if (DebugMode) {
    NativeBridge::SetDebugMode(true);
  }
  SendCachedEvents();
  if (custoData) {
    try {
      SetCustomData(custoData);
    } catch (const std::exception& e) {
      // The caller changed its mapping after handing it over; start-up goes on without it.
      zqLogger.LogException(e);
    }
  }
}

void EventManager::SendCachedEvents() {
  if (!cachedLogEvents) return;
  auto events = std::move(*cachedLogEvents);
  cachedLogEvents.reset();
  for (const auto& event : events) {
    // Each is checked again; one that fails now must not cost the events after it.
    try {
      if (event.timed) {
        if (*event.timed == "start") {
          if (event.data) {
            LogTimedEvent(event.name, event.data);
          } else {
            LogTimedEvent(event.name);
          }
        } else {
          EndTimedEvent(event.name);
        }
      } else if (event.data) {
        LogEvent(event.name, event.data);
      } else {
        LogEvent(event.name);
      }
    } catch (const std::exception& e) {
      zqLogger.LogException(e);
    }
  }
}

void EventManager::AppStart() { NativeBridge::StartApp(); }

std::string EventManager::BalancerConfigVersion() {
  // The remote-configuration client keeps no saved version under BALANCER_CONFIG_VERSION_FIELD,
  // so there is none to report.
  return {};
}

// --- Engine steps ------------------------------------------------------------------------------

void EventManager::OnUpdate() {
  if (customCodeEnable) {
    DebugMenu = ccDebugMenu;
    DebugMode = ccDebugMode;
  }
  const auto scene = engine::Scenes::GetActiveScene();
  if (scene.name != currentLevel) {
    currentLevel = scene.name;
    StartScene(scene.buildIndex, scene.name);
    NewSceneEvent.Invoke();
  }
  const float timeScale = engine::Time::timeScale();
  if (timeScale == 0) {
    PauseEvent.Invoke();
    currentTimescale = 0;
  } else {
    const float previous = currentTimescale;
    currentTimescale = timeScale;
    if (previous == 0) ResumeEvent.Invoke();
  }
}

void EventManager::OnApplicationPause(bool paused) {
  if (paused) {
    zqLogger.Log("Pause");
    NativeBridge::PauseApp();
  } else {
    zqLogger.Log("Resume");
    NativeBridge::ResumeApp();
  }
}

// --- Fixed events ------------------------------------------------------------------------------

void EventManager::Raise(EmptyEventHandler EventManager::*event) {
  if (Instance) (Instance.get()->*event).Invoke();
}

void EventManager::StartScene(int sceneID, const Text& sceneName) {
  NativeBridge::StartScene(sceneID, sceneName);
  zqLogger.Log(
      Cat({"StartScene, sceneName=", Shown(sceneName), ", sceneID=", std::to_string(sceneID)}));
  Raise(&EventManager::StartSceneEvent);
}

void EventManager::ButtonClick(const Text& nameButton) {
  NativeBridge::ButtonClick(nameButton);
  zqLogger.Log(Cat({"ButtonClick, nameButton=", Shown(nameButton)}));
  Raise(&EventManager::ButtonClickEvent);
}

void EventManager::GameOver(const Text& mode) {
  NativeBridge::GameOver(mode);
  zqLogger.Log(Cat({"GameOver, mode=", Shown(mode)}));
  Raise(&EventManager::GameOverEvent);
}

void EventManager::StartLevel(const Text& nameLevel, const Text& mode) {
  NativeBridge::StartLevel(nameLevel, mode);
  zqLogger.Log(Cat({"StartLevel, nameLevel=", Shown(nameLevel), ", mode=", Shown(mode)}));
  Raise(&EventManager::StartLevelEvent);
}

void EventManager::LevelWin(const Text& nameLevel, const Text& mode) {
  NativeBridge::LevelWin(nameLevel, mode);
  zqLogger.Log(Cat({"LevelWin, nameLevel=", Shown(nameLevel), ", mode=", Shown(mode)}));
  Raise(&EventManager::LevelWinEvent);
}

void EventManager::LevelLose(const Text& nameLevel, const Text& mode) {
  NativeBridge::LevelLose(nameLevel, mode);
  zqLogger.Log(Cat({"LevelLose, nameLevel=", Shown(nameLevel), ", mode=", Shown(mode)}));
  Raise(&EventManager::LevelLoseEvent);
}

void EventManager::LootAppend(const Text& name, int volume) {
  NativeBridge::LootAppend(name, volume);
  zqLogger.Log(Cat({"LootAppend, name=", Shown(name), ", volume=", std::to_string(volume)}));
  Raise(&EventManager::LootAppendEvent);
}

void EventManager::LootConsume(const Text& name, int volume, const Text& target) {
  NativeBridge::LootConsume(name, volume, target);
  zqLogger.Log(Cat({"LootConsume, name=", Shown(name), ", volume=", std::to_string(volume),
                    ", target=", Shown(target)}));
  Raise(&EventManager::LootConsumeEvent);
}

void EventManager::InappShopButtonClick() {
  NativeBridge::InappShopButtonClick();
  zqLogger.Log("InappShopButtonClick, ");
  Raise(&EventManager::InappShopButtonClickEvent);
}

void EventManager::InappItemButtonClick(const Text& name, const Text& inappItemID) {
  NativeBridge::InappItemButtonClick(name, inappItemID);
  zqLogger.Log(
      Cat({"InappItemButtonClick, name=", Shown(name), ", inappItemID=", Shown(inappItemID)}));
  Raise(&EventManager::InappItemButtonClickEvent);
}

void EventManager::InappPurchaseCompleted(const Text& inappItemID) {
  NativeBridge::InappPurchaseCompleted(inappItemID);
  zqLogger.Log(Cat({"InappPurchaseCompleted, inappItemID=", Shown(inappItemID)}));
  Raise(&EventManager::InappPurchaseCompletedEvent);
}

void EventManager::InappPurchaseFailed(const Text& inappItemID) {
  NativeBridge::InappPurchaseFailed(inappItemID);
  zqLogger.Log(Cat({"InappPurchaseFailed, inappItemID=", Shown(inappItemID)}));
  Raise(&EventManager::InappPurchaseFailedEvent);
}

void EventManager::InappPurchaseCancelled(const Text& inappItemID) {
  NativeBridge::InappPurchaseCancelled(inappItemID);
  zqLogger.Log(Cat({"InappPurchaseCancelled, inappItemID=", Shown(inappItemID)}));
  Raise(&EventManager::InappPurchaseCancelledEvent);
}

void EventManager::InappPurchaseRefunded(const Text& inappItemID) {
  NativeBridge::InappPurchaseRefunded(inappItemID);
  zqLogger.Log(Cat({"InappPurchaseRefunded, inappItemID=", Shown(inappItemID)}));
  Raise(&EventManager::InappPurchaseRefundedEvent);
}

void EventManager::InappPurchaseRestored(bool result) {
  NativeBridge::InappPurchaseRestored(result);
  zqLogger.Log(Cat({"InappPurchaseRestored, result=", engine::BoolText(result)}));
  Raise(&EventManager::InappPurchaseRestoredEvent);
}

void EventManager::TYlogRevenue(const Text& productID, float price, int quantity) {
  NativeBridge::TYlogRevenue(productID, price, quantity);
  zqLogger.Log(Cat({"TYlogRevenue, productID=", Shown(productID), ", price=", FloatText(price),
                    ", quantity=", std::to_string(quantity)}));
  Raise(&EventManager::RevenueLogEvent);
}

void EventManager::TYlogRevenueWithData(const Text& productID, float price, int quantity,
                                        const Text& type, const Text& receipt, const Text& data) {
  NativeBridge::TYlogRevenueWithData(productID, price, quantity, type, receipt, data);
  zqLogger.Log(Cat({"TYlogRevenueWithData, productID=", Shown(productID),
                    ", price=", FloatText(price), ", quantity=", std::to_string(quantity),
                    ", type=", Shown(type), ", receipt=", Shown(receipt), ", data=", Shown(data)}));
  Raise(&EventManager::RevenueLogWithDataEvent);
}

// --- Checked events ----------------------------------------------------------------------------

void EventManager::CheckReservedKeys(const EventData& data) {
  if (data.ContainsKey(CUSTOM_EVENT_NAME_KEY)) throw std::invalid_argument(kCustomEventNameMessage);
  if (data.ContainsKey(END_TIMED_EVENT_KEY)) throw std::invalid_argument(kEndTimedEventMessage);
}

void EventManager::CutEventData(EventData& data) {
  if (data.size() <= MAX_DATA_ENTRIES) return;
  std::vector<std::string> removed;
  for (const auto& entry : data) {
    if (removed.size() == data.size() - MAX_DATA_ENTRIES) break;
    removed.push_back(entry.first);
  }
  for (const auto& key : removed) {
    data.Remove(key);
    engine::Log::Warning("Был удален эвент: " + key);
  }
}

void EventManager::HoldBack(CachedLogEvent event) {
  if (!cachedLogEvents) cachedLogEvents.emplace();
  cachedLogEvents->push_back(std::move(event));
}

void EventManager::LogEvent(const Text& logEventName) {
  if (IsEmpty(logEventName)) {
    zqLogger.Log("ERROR Empty logEventName; LogEvent");
    return;
  }
  if (!Instance) {
    HoldBack({*logEventName, nullptr, std::nullopt});
    return;
  }
  NativeBridge::LogEvent(logEventName);
  zqLogger.Log(Cat({"LogEvent, with name: ", *logEventName}));
  Raise(&EventManager::LogEventEvent);
}

void EventManager::LogEvent(const Text& logEventName, const EventDataPtr& data) {
  if (IsEmpty(logEventName)) {
    zqLogger.Log("ERROR Empty logEventName at LogEvent");
    return;
  }
  if (!data) {
    zqLogger.Log("ERROR Data is null at LogEvent");
    return;
  }
  CheckReservedKeys(*data);
  if (!Instance) {
    HoldBack({*logEventName, data, std::nullopt});
    return;
  }
  NativeBridge::LogEvent(logEventName, *data);
  zqLogger.Log(Cat({"LogEvent, with name: ", *logEventName, ", data: ", data->ToJson()}));
  Raise(&EventManager::LogEventEvent);
}

void EventManager::LogTimedEvent(const Text& timedEventName) {
  if (IsEmpty(timedEventName)) {
    zqLogger.Log("ERROR Empty timedEventName at LogTimedEvent");
    return;
  }
  if (!Instance) {
    HoldBack({*timedEventName, nullptr, std::string("start")});
    return;
  }
  NativeBridge::LogTimedEvent(timedEventName);
  zqLogger.Log(Cat({"LogTimedEvent, with name: ", *timedEventName}));
  Raise(&EventManager::LogTimedEventEvent);
}

void EventManager::LogTimedEvent(const Text& timedEventName, const EventDataPtr& data) {
  if (IsEmpty(timedEventName)) {
    zqLogger.Log("ERROR Empty timedEventName at LogTimedEvent");
    return;
  }
  if (!data) {
    zqLogger.Log("ERROR Data is null at LogTimedEvent");
    return;
  }
  CheckReservedKeys(*data);
  if (!Instance) {
    HoldBack({*timedEventName, data, std::string("start")});
    return;
  }
  CutEventData(*data);
  NativeBridge::LogTimedEvent(timedEventName, *data);
  zqLogger.Log(Cat({"LogTimedEvent, with name: ", *timedEventName, ", data: ", data->ToJson()}));
  Raise(&EventManager::LogTimedEventEvent);
}

void EventManager::EndTimedEvent(const Text& timedEventName) {
  if (IsEmpty(timedEventName)) {
    zqLogger.Log("ERROR Empty timedEventName at EndTimedEvent");
    return;
  }
  if (!Instance) {
    HoldBack({*timedEventName, nullptr, std::string("stop")});
    return;
  }
  NativeBridge::EndTimedEvent(timedEventName);
  zqLogger.Log(Cat({"EndTimedEvent: ", *timedEventName}));
  Raise(&EventManager::EndTimedEventEvent);
}

void EventManager::SetCustomData(const EventDataPtr& data) {
  const EventDataPtr mapping = data ? data : std::make_shared<EventData>();
  CheckReservedKeys(*mapping);
  if (mapping->empty()) return;
  CutEventData(*mapping);
  if (!Instance) {
    custoData = mapping;
    return;
  }
  NativeBridge::SetCustomData(*mapping);
  zqLogger.Log(Cat({"SetCustomData", " ", " : ", mapping->ToJson()}));
}

void EventManager::ResetStatics() {
  Instance.Reset();
  PERMISSION_PAYMENT = {"_ALL"};
  custoData.reset();
  cachedLogEvents.reset();
  customCodeEnable = false;
  ccDebugMode = false;
  ccDebugMenu = false;
  newMenu_.reset();
  NativeBridge::ResetStatics();
  NativeInfo::ResetStatics();
}

}  // namespace Tallyo
