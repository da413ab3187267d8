#pragma once
// The analytics bridge of Android: each event member calls one static method of the device's
// analytics plug-in, the Java class `com.qrv.analytics.EventGenerator`, through the engine's Java
// interop, then writes the same debug line as every bridge. Event data goes over as a new
// java.util.HashMap of Java strings. A failure on the Java side is logged and swallowed; events
// before the first `StartApp` (which binds the class) are dropped. Revenue is not sent.
// Main thread only; the bound class is per process (`ResetStatics()` for test fixtures).

#include <optional>

#include "analytics/LoggingBridge.hpp"
#include "engine/java/JavaClass.hpp"

namespace Tallyo {

class AndroidBridge : public LoggingBridge {
 public:
  static constexpr const char* EVENT_GENERATOR_CLASS = "com.qrv.analytics.EventGenerator";

  AndroidBridge() : LoggingBridge("Android", DataForm::TypeName) {}

  /// Binds the Java class anew (a failure keeps the earlier binding).
  void StartApp() override;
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

  /// The bound `EVENT_GENERATOR_CLASS`; none until the first successful `StartApp`.
  static inline std::optional<engine::java::JavaClass> eventGenerator;

  /// Forgets the bound class (test fixtures).
  static void ResetStatics() { eventGenerator.reset(); }

 private:
  /// Calls static `method` with `args`; skipped while the class is not bound.
  template <class... Args>
  void Send(const char* method, const Args&... args);
  /// As `Send`, with `data` as a new HashMap after the other arguments.
  template <class... Args>
  void SendWithData(const char* method, const EventData& data, const Args&... args);
};

}  // namespace Tallyo
