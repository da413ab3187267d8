/*
 * Forwards static analytics calls to one shared bridge object, so callers need not know which
 * platform is behind them. `Bridges` holds that object and makes it on demand; each event call
 * fetches it again through `nativeBridge()`, so a bridge swapped in takes effect from the next
 * call. The identity getters take another path and read `NativeInfo` without touching the bridge.
 * Arguments pass through unchanged and unchecked.
 */
#include "analytics/NativeBridge.hpp"

#include "analytics/AndroidBridge.hpp"
#include "analytics/MacBridge.hpp"
#include "analytics/MockBridge.hpp"
#include "analytics/NativeInfo.hpp"
#include "analytics/UWPBridge.hpp"
#include "analytics/iOSBridge.hpp"
#include "analytics/tvOSBridge.hpp"
#include "util/PlatformBridges.hpp"

namespace Tallyo {

namespace {

using Bridges = ZQUtils::PlatformBridges<INativeBridge, AndroidBridge, iOSBridge, tvOSBridge,
                                         MacBridge, UWPBridge, MockBridge>;

}  // namespace

// Only builds a bridge and gives it to the caller; the one in use stays until the result is handed
// to `UseBridge`. The result can be null, so test it before calling through it.
std::unique_ptr<INativeBridge> NativeBridge::MakeBridge(std::string_view name) {
  return Bridges::Make(name);
}

// Takes ownership of the bridge. A reference obtained earlier from `nativeBridge()` must not be
// used after a replacement.
void NativeBridge::UseBridge(std::unique_ptr<INativeBridge> bridge) {
  Bridges::Use(std::move(bridge));
}

// Fetch it anew for each call instead of storing the reference, which ends with a replacement or a
// reset.
INativeBridge& NativeBridge::nativeBridge() { return Bridges::Current(); }

// The flag is kept in the bridge, not here. A bridge starts with it false, so set it again after
// `UseBridge` or `ResetStatics`, or the debug lines stop.
void NativeBridge::SetDebugMode(bool debugMode) { nativeBridge().SetDebugMode(debugMode); }
void NativeBridge::StartApp() { nativeBridge().StartApp(); }
void NativeBridge::PauseApp() { nativeBridge().PauseApp(); }
// The bridge contract has no resume member, so a bridge cannot tell a resume from a start.
void NativeBridge::ResumeApp() { nativeBridge().StartApp(); }

// This getter and the four below return copies of the `NativeInfo` texts, whatever bridge is in
// use, and do not cause one to be made.
std::string NativeBridge::GetAppID() { return NativeInfo::GetAppID(); }
std::string NativeBridge::GetURL() { return NativeInfo::GetURL(); }
std::string NativeBridge::GetDeviceInfo() { return NativeInfo::GetDeviceInfo(); }
std::string NativeBridge::GetGeoInfo() { return NativeInfo::GetGeoInfo(); }
std::string NativeBridge::GetAppInfo() { return NativeInfo::GetAppInfo(); }

void NativeBridge::StartScene(int sceneID, const Text& sceneName) {
  nativeBridge().StartScene(sceneID, sceneName);
}
void NativeBridge::ButtonClick(const Text& buttonName) { nativeBridge().ButtonClick(buttonName); }
void NativeBridge::GameOver(const Text& mode) { nativeBridge().GameOver(mode); }
void NativeBridge::LootAppend(const Text& name, int volume) {
  nativeBridge().LootAppend(name, volume);
}
void NativeBridge::LootConsume(const Text& name, int volume, const Text& target) {
  nativeBridge().LootConsume(name, volume, target);
}
void NativeBridge::StartLevel(const Text& name, const Text& mode) {
  nativeBridge().StartLevel(name, mode);
}
void NativeBridge::LevelWin(const Text& name, const Text& mode) {
  nativeBridge().LevelWin(name, mode);
}
void NativeBridge::LevelLose(const Text& name, const Text& mode) {
  nativeBridge().LevelLose(name, mode);
}
void NativeBridge::InappShopButtonClick() { nativeBridge().InappShopButtonClick(); }
void NativeBridge::InappItemButtonClick(const Text& name, const Text& inappItemID) {
  nativeBridge().InappItemButtonClick(name, inappItemID);
}
void NativeBridge::InappPurchaseCompleted(const Text& inappItemID) {
  nativeBridge().InappPurchaseCompleted(inappItemID);
}
void NativeBridge::InappPurchaseFailed(const Text& inappItemID) {
  nativeBridge().InappPurchaseFailed(inappItemID);
}
void NativeBridge::InappPurchaseCancelled(const Text& inappItemID) {
  nativeBridge().InappPurchaseCancelled(inappItemID);
}
void NativeBridge::InappPurchaseRefunded(const Text& inappItemID) {
  nativeBridge().InappPurchaseRefunded(inappItemID);
}
void NativeBridge::InappPurchaseRestored(bool result) {
  nativeBridge().InappPurchaseRestored(result);
}
void NativeBridge::LogEvent(const Text& logEventName) { nativeBridge().LogEvent(logEventName); }
// The overload with data stays separate down to the bridge, so an event without data is not the
// same call as one with an empty mapping.
void NativeBridge::LogEvent(const Text& logEventName, const EventData& data) {
  nativeBridge().LogEvent(logEventName, data);
}
void NativeBridge::LogTimedEvent(const Text& timedEventName) {
  nativeBridge().LogTimedEvent(timedEventName);
}
void NativeBridge::LogTimedEvent(const Text& timedEventName, const EventData& data) {
  nativeBridge().LogTimedEvent(timedEventName, data);
}
void NativeBridge::EndTimedEvent(const Text& timedEventName) {
  nativeBridge().EndTimedEvent(timedEventName);
}
void NativeBridge::SetCustomData(const EventData& data) { nativeBridge().SetCustomData(data); }
// Price and quantity travel as two values; no total is worked out on the way.
void NativeBridge::TYlogRevenue(const Text& productID, float price, int quantity) {
  nativeBridge().TYlogRevenue(productID, price, quantity);
}
void NativeBridge::TYlogRevenueWithData(const Text& productID, float price, int quantity,
                                        const Text& type, const Text& receipt, const Text& data) {
  nativeBridge().TYlogRevenueWithData(productID, price, quantity, type, receipt, data);
}

// The Android bridge has class-wide state with a reset of its own, so dropping the bridge object
// is not enough. The `NativeInfo` texts are not touched and need their own `ResetStatics`.
void NativeBridge::ResetStatics() {
  Bridges::Reset();
  AndroidBridge::ResetStatics();
}

}  // namespace Tallyo
