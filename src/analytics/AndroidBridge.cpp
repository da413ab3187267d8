/*
 * Forwards analytics events to static methods of a Java class and then lets LoggingBridge write
 * the debug line. StartApp has to bind the class first, because Send and SendWithData return at
 * once while the shared eventGenerator is empty. Both helpers catch standard exceptions and log
 * them, so a failed Java call does not stop the debug line that follows. The Java method names are
 * plain text resolved at run time, so the compiler does not check them.
 */
#include "analytics/AndroidBridge.hpp"

#include "analytics/EventManager.hpp"

namespace Tallyo {

namespace {

// JNI signature of put: two objects in, one object out. Java erases the map's type parameters, so
// the lookup has to name Object even though the keys and values are strings.
constexpr const char* kHashMapPut = "(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;";

/// A text argument: none goes over as the empty Java string.
std::string_view Arg(const Text& text) { return Shown(text); }

}  // namespace

// Both helper templates are defined in this source file, so they can only be instantiated by the
// members below.
template <class... Args>
void AndroidBridge::Send(const char* method, const Args&... args) {
  if (!eventGenerator) return;
  try {
    eventGenerator->CallStatic<void>(method, args...);
  } catch (const std::exception& e) {
    EventManager::zqLogger.LogException(e);
  }
}

template <class... Args>
void AndroidBridge::SendWithData(const char* method, const EventData& data, const Args&... args) {
  if (!eventGenerator) return;
  try {
    // Looked up once, on the first call that finds the class bound. If the lookup throws, the
    // static stays uninitialised and the next call tries again.
    static const engine::java::JavaClass hashMapClass("java.util.HashMap");
    // Every Java object made here is released at the end of its scope, also when a call throws.
    const engine::java::JavaObject map = hashMapClass.New();
    // One method lookup serves all the entries of the loop.
    const engine::java::JavaMethod put = map.GetMethod("put", kHashMapPut);
    // Empty data skips the loop, and an empty map is still sent.
    for (const auto& [key, value] : data) map.Call<void>(put, key, value);
    // The map goes last: LogEvent sends the name and then the map, SetCustomData the map alone.
    eventGenerator->CallStatic<void>(method, args..., map);
  } catch (const std::exception& e) {
    EventManager::zqLogger.LogException(e);
  }
}

void AndroidBridge::StartApp() {
  try {
    eventGenerator.emplace(EVENT_GENERATOR_CLASS);
  } catch (const std::exception& e) {
    EventManager::zqLogger.LogException(e);
  }
  // Stands outside the try block, so the line is written whether or not the binding worked.
  LoggingBridge::StartApp();
}

void AndroidBridge::StartScene(int sceneID, const Text& sceneName) {
  Send("generateStartSceneEvent", sceneID, Arg(sceneName));
  LoggingBridge::StartScene(sceneID, sceneName);
}

void AndroidBridge::ButtonClick(const Text& buttonName) {
  Send("generateButtonClickEvent", Arg(buttonName));
  LoggingBridge::ButtonClick(buttonName);
}

void AndroidBridge::GameOver(const Text& mode) {
  Send("generateGameOverEvent", Arg(mode));
  LoggingBridge::GameOver(mode);
}

void AndroidBridge::LootAppend(const Text& name, int volume) {
  Send("generateLootAppendEvent", Arg(name), volume);
  LoggingBridge::LootAppend(name, volume);
}

void AndroidBridge::LootConsume(const Text& name, int volume, const Text& target) {
  // The native side takes the target before the volume.
  Send("generateLootConsumeEvent", Arg(name), Arg(target), volume);
  LoggingBridge::LootConsume(name, volume, target);
}

void AndroidBridge::StartLevel(const Text& name, const Text& mode) {
  Send("generateStartLevelEvent", Arg(name), Arg(mode));
  LoggingBridge::StartLevel(name, mode);
}

void AndroidBridge::LevelWin(const Text& name, const Text& mode) {
  // The word order differs from generateLevelLoseEvent below; making the two names alike would
  // compile and only show up when the event is sent.
  Send("generateWinLevelEvent", Arg(name), Arg(mode));
  LoggingBridge::LevelWin(name, mode);
}

void AndroidBridge::LevelLose(const Text& name, const Text& mode) {
  Send("generateLevelLoseEvent", Arg(name), Arg(mode));
  LoggingBridge::LevelLose(name, mode);
}

void AndroidBridge::InappShopButtonClick() {
  Send("generateInAppShopButtonClickEvent");
  LoggingBridge::InappShopButtonClick();
}

void AndroidBridge::InappItemButtonClick(const Text& name, const Text& inappItemID) {
  Send("generateInAppItemButtonClickEvent", Arg(name), Arg(inappItemID));
  LoggingBridge::InappItemButtonClick(name, inappItemID);
}

void AndroidBridge::InappPurchaseCompleted(const Text& inappItemID) {
  Send("generateInAppPurchaseCompletedEvent", Arg(inappItemID));
  LoggingBridge::InappPurchaseCompleted(inappItemID);
}

void AndroidBridge::InappPurchaseFailed(const Text& inappItemID) {
  Send("generateInAppPurchaseFailedEvent", Arg(inappItemID));
  LoggingBridge::InappPurchaseFailed(inappItemID);
}

void AndroidBridge::InappPurchaseCancelled(const Text& inappItemID) {
  Send("generateInAppPurchaseCanceledEvent", Arg(inappItemID));  // spelled so on the Java side
  LoggingBridge::InappPurchaseCancelled(inappItemID);
}

void AndroidBridge::InappPurchaseRefunded(const Text& inappItemID) {
  Send("generateInAppPurchaseRefundedEvent", Arg(inappItemID));
  LoggingBridge::InappPurchaseRefunded(inappItemID);
}

void AndroidBridge::InappPurchaseRestored(bool result) {
  // Carries the outcome as a flag, where the other purchase results carry an item ID.
  Send("generateInAppPurchaseRestoredEvent", result);
  LoggingBridge::InappPurchaseRestored(result);
}

void AndroidBridge::LogEvent(const Text& logEventName) {
  // The same Java name serves the form with data below; the two calls differ only in the trailing
  // map. The timed events are paired in the same way.
  Send("generateLogEvent", Arg(logEventName));
  LoggingBridge::LogEvent(logEventName);
}

void AndroidBridge::LogEvent(const Text& logEventName, const EventData& data) {
  SendWithData("generateLogEvent", data, Arg(logEventName));
  LoggingBridge::LogEvent(logEventName, data);
}

void AndroidBridge::LogTimedEvent(const Text& timedEventName) {
  Send("generateLogTimedEvent", Arg(timedEventName));
  LoggingBridge::LogTimedEvent(timedEventName);
}

void AndroidBridge::LogTimedEvent(const Text& timedEventName, const EventData& data) {
  SendWithData("generateLogTimedEvent", data, Arg(timedEventName));
  LoggingBridge::LogTimedEvent(timedEventName, data);
}

void AndroidBridge::EndTimedEvent(const Text& timedEventName) {
  // Only the name is sent, so it has to match the one given to LogTimedEvent for the two to belong
  // together.
  Send("generateEndTimedEvent", Arg(timedEventName));
  LoggingBridge::EndTimedEvent(timedEventName);
}

void AndroidBridge::SetCustomData(const EventData& data) {
  // There is no event name here, so the map is the sole argument.
  SendWithData("generateSetCustomData", data);
  LoggingBridge::SetCustomData(data);
}

}  // namespace Tallyo
