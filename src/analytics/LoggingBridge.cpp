/*
 * Turns each analytics call into one line of text and sends it to the log. A member hands `Debug`
 * a small function that joins its arguments with `Cat`; `Debug` runs it only in debug mode, adds
 * the platform prefix and passes the result to the virtual `Write`. The two forms chosen at
 * construction decide how event data and revenue look, so platforms can share these bodies. The
 * arguments are only read and nothing is kept between calls.
 */
#include "analytics/LoggingBridge.hpp"

#include "analytics/EventManager.hpp"
#include "engine/platform/Text.hpp"

namespace Tallyo {

// Both forms are fixed for the bridge's life; no member changes them later.
LoggingBridge::LoggingBridge(std::string_view platform, DataForm dataForm, RevenueForm revenueForm)
    : BridgeDebugLines(platform), dataForm_(dataForm), revenueForm_(revenueForm) {}

// The logger is reached through the class, so no `EventManager` instance is needed to write a
// line.
void LoggingBridge::Write(const std::string& line) const { EventManager::zqLogger.Log(line); }

std::string LoggingBridge::DataText(const EventData& data) const {
  // The explicit `std::string` gives both branches one type, since a string view does not convert
  // to a string by itself.
  return dataForm_ == DataForm::Json ? data.ToJson() : std::string(DATA_TYPE_TEXT);
}

void LoggingBridge::StartApp() {
  Debug([] { return "StartApp"; });
}

void LoggingBridge::PauseApp() {
  Debug([] { return "PauseApp"; });
}

void LoggingBridge::StartScene(int sceneID, const Text& sceneName) {
  // Capturing by reference is enough in these members because `Debug` calls the function before it
  // returns.
  Debug([&] {
    // The number's temporary text lives until `Cat` has copied it into the line. On the "Mock"
    // bridge, ID 404 and "TestScene" give "Call Mock. StartScene with ID: 404 and name:
    // TestScene".
    return Cat({"StartScene with ID: ", std::to_string(sceneID), " and name: ", Shown(sceneName)});
  });
}

void LoggingBridge::ButtonClick(const Text& buttonName) {
  // A none text goes through `Shown`, so the line then ends right after "name: ".
  Debug([&] { return Cat({"ButtonClick with name: ", Shown(buttonName)}); });
}

void LoggingBridge::GameOver(const Text& mode) {
  Debug([&] { return Cat({"GameOver with mode: ", Shown(mode)}); });
}

void LoggingBridge::LootAppend(const Text& name, int volume) {
  Debug([&] {
    // The volume is printed as a plain signed number, with no range check.
    return Cat({"LootAppend. name: ", Shown(name), " volume: ", std::to_string(volume)});
  });
}

void LoggingBridge::LootConsume(const Text& name, int volume, const Text&) {
  // The target is not part of the line.
  Debug([&] {
    return Cat({"LootConsume. name: ", Shown(name), " volume: ", std::to_string(volume)});
  });
}

void LoggingBridge::StartLevel(const Text& name, const Text& mode) {
  Debug([&] { return Cat({"StartLevel. name: ", Shown(name), " mode: ", Shown(mode)}); });
}

void LoggingBridge::LevelWin(const Text& name, const Text& mode) {
  Debug([&] { return Cat({"LevelWin. name: ", Shown(name), " mode: ", Shown(mode)}); });
}

void LoggingBridge::LevelLose(const Text& name, const Text& mode) {
  Debug([&] { return Cat({"LevelLose. name: ", Shown(name), " mode: ", Shown(mode)}); });
}

void LoggingBridge::InappShopButtonClick() {
  Debug([] { return "InappShopButtonClick"; });
}

void LoggingBridge::InappItemButtonClick(const Text& name, const Text& inappItemID) {
  Debug([&] {
    return Cat({"InappItemButtonClick. name: ", Shown(name), " inappItemID: ", Shown(inappItemID)});
  });
}

void LoggingBridge::InappPurchaseCompleted(const Text& inappItemID) {
  Debug([&] { return Cat({"InappPurchaseCompleted. inappItemID: ", Shown(inappItemID)}); });
}

void LoggingBridge::InappPurchaseFailed(const Text& inappItemID) {
  Debug([&] { return Cat({"InappPurchaseFailed. inappItemID: ", Shown(inappItemID)}); });
}

void LoggingBridge::InappPurchaseCancelled(const Text& inappItemID) {
  Debug([&] { return Cat({"InappPurchaseCancelled. inappItemID: ", Shown(inappItemID)}); });
}

void LoggingBridge::InappPurchaseRefunded(const Text& inappItemID) {
  Debug([&] { return Cat({"InappPurchaseRefunded. inappItemID: ", Shown(inappItemID)}); });
}

void LoggingBridge::InappPurchaseRestored(bool result) {
  // The flag is converted to text first because `Cat` joins only texts.
  Debug([&] { return Cat({"InappPurchaseRestored. result: ", engine::BoolText(result)}); });
}

void LoggingBridge::LogEvent(const Text& logEventName) {
  Debug([&] { return Cat({"LogEvent. name: ", Shown(logEventName)}); });
}

void LoggingBridge::LogEvent(const Text& logEventName, const EventData& data) {
  // `DataText` is called inside the function, so with debug mode off the mapping is never turned
  // into JSON. With the type-name form the line ends in "data: Tallyo.EventData" whatever the
  // entries are.
  Debug([&] { return Cat({"LogEvent. name: ", Shown(logEventName), " data: ", DataText(data)}); });
}

void LoggingBridge::LogTimedEvent(const Text& timedEventName) {
  Debug([&] { return Cat({"LogTimedEvent. name: ", Shown(timedEventName)}); });
}

void LoggingBridge::LogTimedEvent(const Text& timedEventName, const EventData& data) {
  Debug([&] {
    return Cat({"LogTimedEvent. name: ", Shown(timedEventName), " data: ", DataText(data)});
  });
}

void LoggingBridge::EndTimedEvent(const Text& timedEventName) {
  Debug([&] { return Cat({"EndTimedEvent. name: ", Shown(timedEventName)}); });
}

void LoggingBridge::SetCustomData(const EventData& data) {
  Debug([&] { return Cat({"SetCustomData. data: ", DataText(data)}); });
}

void LoggingBridge::TYlogRevenue(const Text& productID, float price, int quantity) {
  Debug([&] {
    // Both returns must have the same type for the function's result to be deduced, hence
    // `std::string` here instead of a bare literal.
    if (revenueForm_ == RevenueForm::Named) return std::string("TYlogRevenue");
    // A price of 1.0 prints as "1", so product "TestProductID" with quantity 1 gives
    // "TYlogRevenue. ProductID:TestProductID price:1 quantity:1" after the prefix.
    return Cat({"TYlogRevenue. ProductID:", Shown(productID), " price:", FloatText(price),
                " quantity:", std::to_string(quantity)});
  });
}

void LoggingBridge::TYlogRevenueWithData(const Text& productID, float price, int quantity,
                                         const Text& type, const Text& receipt, const Text& data) {
  Debug([&] {
    // The named form leaves the product, price, receipt and data out of the log; only the detailed
    // form prints them.
    if (revenueForm_ == RevenueForm::Named) return std::string("TYlogRevenueWithData");
    return Cat({"TYlogRevenueWithData. ProductID:", Shown(productID), " price:", FloatText(price),
                " quantity:", std::to_string(quantity), " type:", Shown(type),
                " receipt:", Shown(receipt), " data;", Shown(data)});
  });
}

}  // namespace Tallyo
