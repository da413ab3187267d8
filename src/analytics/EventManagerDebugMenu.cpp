// EventManager's debug menu and its random test-event generator.

#include <random>

#include "analytics/AnalyticsDebugMenu.hpp"
#include "analytics/EventManager.hpp"

namespace Tallyo {

namespace {

// One key shared by registering, repeating and cancelling, so the three calls have to keep using
// the same text.
constexpr const char* kRandomGenerate = "RandomGenerate";

}  // namespace

// Creates the menu on first use and keeps it in `newMenu_`; later calls return that same menu.
Menu& EventManager::newMenu() {
  if (!newMenu_) newMenu_ = AnalyticsDebugMenu::Create();
  return *newMenu_;
}

void EventManager::DrawDebugMenu() { newMenu().Show(); }

void EventManager::CloseDebugMenu() {
  // `Instance` may be null here; the menu is reset either way, and created first if it was never
  // shown.
  if (Instance) Instance->DebugMenu = false;
  newMenu().Reset();
}

void EventManager::OnGui() {
  // `DrawDebugMenu` checks neither flag itself, so a direct call shows the menu whatever they
  // hold.
  if (DebugMenu && !customCodeEnable) DrawDebugMenu();
}

void EventManager::GenerateEventsStart() {
  // The name is bound to the method before the repeat that refers to it by name is started.
  RegisterMethod(kRandomGenerate, [this] { RandomGenerate(); });
  InvokeRepeating(kRandomGenerate, 0.3f, 0.1f);
}

void EventManager::GenerateEventsStop() { CancelInvoke(kRandomGenerate); }

void EventManager::RandomGenerate() {
  // Seeded once, on the first call, then shared by all later calls so each draw continues one
  // sequence.
  static std::minstd_rand random{std::random_device{}()};
  // Both bounds are inclusive: with 3 names the draw is 0, 1 or 2. Built on each call, so it
  // follows changes to the list's length.
  std::uniform_int_distribution<std::size_t> pick(0, listGenerateEvents.size() - 1);
  GenerateEvent(listGenerateEvents[pick(random)]);
}

// Matches the name exactly, letter case included, and calls the manager's method of that name with
// fixed test arguments. A name outside this chain does nothing.
void EventManager::GenerateEvent(std::string_view e) {
  if (e == "StartScene") {
    StartScene(404, "TestScene");
  } else if (e == "ButtonClick") {
    ButtonClick("TestClick");
  } else if (e == "LootAppend") {
    LootAppend("TestLoot", 777);
  } else if (e == "LootConsume") {
    LootConsume("TestLoot", 666, "waste_of_money");
  } else if (e == "StartLevel") {
    StartLevel("TestLevel", "TestMode");
  } else if (e == "LevelWin") {
    LevelWin("TestLevel", "TestMode");
  } else if (e == "LevelLose") {
    LevelLose("TestLevel", "TestMode");
  } else if (e == "GameOver") {
    GameOver("TestMode");
  } else if (e == "InappShopButtonClick") {
    InappShopButtonClick();
  } else if (e == "InappItemButtonClick") {
    InappItemButtonClick("TestNameInApp", "TestInappID");
  } else if (e == "InappPurchaseCompleted") {
    InappPurchaseCompleted("TestInappID");
  } else if (e == "InappPurchaseFailed") {
    InappPurchaseFailed("TestInappID");
  } else if (e == "InappPurchaseCancelled") {
    InappPurchaseCancelled("TestInappID");
  } else if (e == "InappPurchaseRefunded") {
    InappPurchaseRefunded("TestInappID");
  } else if (e == "InappPurchaseRestored") {
    InappPurchaseRestored(true);
  } else if (e == "LogEvent") {
    LogEvent("LogEventName", AnalyticsDebugMenu::KeyValues());
  } else if (e == "TYlogRevenue") {
    TYlogRevenue("TestProductID", 1.0f, 1);
  } else if (e == "TYlogRevenueWithData") {
    TYlogRevenueWithData("TestProductID", 1.0f, 1, "TestType", "TestReceipt", "TestData");
  }
}

}  // namespace Tallyo
