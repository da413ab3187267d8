/*
 * Builds the tree of folders and leaves behind the analytics debug menu. Create passes
 * InitMenuFolder to the new Menu as its builder, which makes the children before their parents
 * because a folder takes its finished entries when constructed. Clicking a leaf calls
 * EventManager, either through GenerateEvent with an event name or through its logging and custom
 * data functions directly.
 */
#include "analytics/AnalyticsDebugMenu.hpp"

#include <string>
#include <utility>
#include <vector>

#include "analytics/EventData.hpp"
#include "analytics/EventManager.hpp"

namespace Tallyo {

namespace {

using Leaf = std::pair<const char*, std::function<void()>>;

/// A folder named `name` that opens on click, listing `back` and then one leaf per entry.
MenuFolderPtr Folder(Menu& menu, std::string name, const MenuFolderPtr& back,
                     const std::vector<Leaf>& leaves) {
  // The back entry is shared by pointer, so all folders hold the same object in their first slot.
  std::vector<MenuFolderPtr> entries{back};
  for (const auto& [label, action] : leaves) entries.push_back(Menu::MakeLeaf(label, action));
  auto folder = std::make_shared<MenuFolder>(std::move(name), std::move(entries));
  menu.OpensOnClick(folder);
  return folder;
}

/// A leaf that fires the generator's test event `event`: the menu and the generator send the
/// same fixed values.
Leaf Generated(const char* label, std::string_view event) {
  // The lambda copies only the view, not the characters, and runs on a later click, so `event`
  // must point at text that outlives the menu, as the string literals below do.
  return {label, [event] { EventManager::GenerateEvent(event); }};
}

}  // namespace

EventDataPtr AnalyticsDebugMenu::KeyValues() {
  return std::make_shared<EventData>(
      std::initializer_list<EventData::Entry>{{"key1", "value1"}, {"key2", "value2"}});
}

std::unique_ptr<Menu> AnalyticsDebugMenu::Create() {
  return std::make_unique<Menu>(std::string(headText), &InitMenuFolder);
}

void AnalyticsDebugMenu::InitMenuFolder(Menu& menu) {
  using E = EventManager;
  const auto back = menu.MakeBackEntry();

  const auto generate = Folder(menu, "Generate Events", back,
                               {{"Generate Events\nStart",
                                 [] {
                                   // The instance is looked up on each click rather than while
                                   // building, so the menu can be made without one and the click
                                   // then does nothing.
                                   if (E::Instance) E::Instance->GenerateEventsStart();
                                 }},
                                {"Generate Events\nStop", [] {
                                   if (E::Instance) E::Instance->GenerateEventsStop();
                                 }}});
  // The timed leaves form a pair through the name "TestTimedEvent"; change it in both or the end
  // no longer names the event that was started.
  const auto custom =
      Folder(menu, "Custom Events", back,
             {{"Log Event", [] { E::LogEvent("LogEvent", KeyValues()); }},
              {"Log Timed Event", [] { E::LogTimedEvent("TestTimedEvent", KeyValues()); }},
              {"End Timed Event", [] { E::EndTimedEvent("TestTimedEvent"); }}});

  const auto regular =
      Folder(menu, "Regular Events", back,
             {Generated("Start Scene", "StartScene"), Generated("Button Click", "ButtonClick"),
              Generated("Game Over", "GameOver")});
  const auto level =
      Folder(menu, "Level Events", back,
             {Generated("Start Level", "StartLevel"), Generated("Level Win", "LevelWin"),
              Generated("Level Lose", "LevelLose")});
  const auto loot =
      Folder(menu, "Loot Events", back,
             {Generated("Loot Consume", "LootConsume"), Generated("Loot Append", "LootAppend")});
  const auto inApp = Folder(menu, "InApp Events", back,
                            {Generated("InApp Shop\nBtn Click", "InappShopButtonClick"),
                             Generated("InApp Shop\nItem Click", "InappItemButtonClick"),
                             Generated("InApp Purchase\nCompleted", "InappPurchaseCompleted"),
                             Generated("InApp Purchase\nFailed", "InappPurchaseFailed"),
                             Generated("InApp Purchase\nCancelled", "InappPurchaseCancelled"),
                             Generated("InApp Purchase\nRefunded", "InappPurchaseRefunded"),
                             Generated("InApp Purchase\nRestored", "InappPurchaseRestored")});
  // Made without the Folder helper, which only takes label and action pairs, so it has to be given
  // its click handling separately.
  auto inner = std::make_shared<MenuFolder>(
      "Inner Events", std::vector<MenuFolderPtr>{back, regular, level, loot, inApp});
  menu.OpensOnClick(inner);

  const auto customData = Menu::MakeLeaf("Set Custom\nData", [] {
    E::SetCustomData(std::make_shared<EventData>(std::initializer_list<EventData::Entry>{
        {"player_name", "username"}, {"player_level", "11"}, {"own_gold", "1000"}}));
  });
  // The root gets neither a back entry nor click handling, since no other folder lists it.
  menu.mainMenuFolder = std::make_shared<MenuFolder>(
      "Main", std::vector<MenuFolderPtr>{customData, generate, custom, inner});
  // Puts the root at the bottom of the stack as the folder the menu stands at; this relies on the
  // stack being empty on entry.
  menu.stackCalls.push(menu.mainMenuFolder);
}

}  // namespace Tallyo
