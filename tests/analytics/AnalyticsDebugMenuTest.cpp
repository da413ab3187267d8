// The analytics debug menu pressed with the pointer, and the random test-event generator: what
// reaches the bridge. The bridge is the iPhone one, whose debug lines carry event data as JSON
// and revenue with every argument, so each line shows the exact test values.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AnalyticsFixture.hpp"
#include "analytics/AnalyticsDebugMenu.hpp"
#include "analytics/iOSBridge.hpp"
#include "engine/gui/DrawList.hpp"
#include "support/MenuView.hpp"
#include "support/PressText.hpp"

namespace analyticstest {
namespace {

using Tallyo::MenuFolderPtr;
using test_support::FolderLabels;

/// Also keeps the one argument that no debug line shows: the loot's target.
class TargetKeepingBridge : public Tallyo::iOSBridge {
 public:
  // Static because the bridge object is handed over to NativeBridge, and the test needs the value
  // without a pointer to it. It outlives a single test, so SetUp clears it.
  static inline std::string lastTarget;
  void LootConsume(const Tallyo::Text& name, int volume, const Tallyo::Text& target) override {
    // The target is kept first and the call then goes on to the base class, which still writes the
    // debug line that the tests compare.
    lastTarget = Tallyo::Shown(target);
    iOSBridge::LootConsume(name, volume, target);
  }
};

// The base SetUp runs first because it resets the statics and builds the engine; the bridge is
// replaced after that and before a plug-in is added. Debug mode is switched on after the
// replacement, since IosCalls reads nothing but debug lines.
class AnalyticsDebugMenuTest : public AnalyticsTest {
 protected:
  void SetUp() override {
    AnalyticsTest::SetUp();
    NativeBridge::UseBridge(std::make_unique<TargetKeepingBridge>());
    NativeBridge::SetDebugMode(true);
    TargetKeepingBridge::lastTarget.clear();
  }

  /// Starts the plug-in with its menu shown by itself (no host).
  EventManager& StartWithMenu() {
    auto& plugin = StartPlugin();
    // Setting the flag does not draw anything by itself: the frame that follows puts the menu on
    // screen, where Press and Header can find it.
    plugin.DebugMenu = true;
    harness().Step();
    return plugin;
  }

  /// The bridge's lines ("Call iOS. " taken off), oldest first.
  static std::vector<std::string> IosCalls() {
    // Built anew from the captured log at each call, so the difference between two sizes is the
    // number of bridge lines written in between.
    std::vector<std::string> calls;
    for (const auto& line : PluginLines()) {
      if (line.rfind("Call iOS. ", 0) == 0) calls.push_back(line.substr(10));
    }
    return calls;
  }

  // A failed ASSERT leaves just this helper; the calling test records the failure and carries on
  // with its next statement.
  void Press(const std::string& label) { ASSERT_TRUE(test_support::PressText(harness(), label)); }

  std::string Header() { return test_support::MenuHeader(harness()); }
};

TEST_F(AnalyticsDebugMenuTest, TreeHasEveryLabelInOrderWithOneSharedBack) {
  const auto& root = EventManager::newMenu().mainMenuFolder;
  ASSERT_TRUE(root);
  EXPECT_EQ(root->name, "Main");
  const std::map<std::string, std::vector<std::string>> expected = {
      {"Main", {"Set Custom\nData", "Generate Events", "Custom Events", "Inner Events"}},
      {"Generate Events", {"Back", "Generate Events\nStart", "Generate Events\nStop"}},
      {"Custom Events", {"Back", "Log Event", "Log Timed Event", "End Timed Event"}},
      {"Inner Events", {"Back", "Regular Events", "Level Events", "Loot Events", "InApp Events"}},
      {"Regular Events", {"Back", "Start Scene", "Button Click", "Game Over"}},
      {"Level Events", {"Back", "Start Level", "Level Win", "Level Lose"}},
      {"Loot Events", {"Back", "Loot Consume", "Loot Append"}},
      {"InApp Events",
       {"Back", "InApp Shop\nBtn Click", "InApp Shop\nItem Click", "InApp Purchase\nCompleted",
        "InApp Purchase\nFailed", "InApp Purchase\nCancelled", "InApp Purchase\nRefunded",
        "InApp Purchase\nRestored"}},
  };
  // Folders are filed under their names, so the order of the walk does not matter, but two folders
  // with the same name would overwrite each other here.
  std::map<std::string, std::vector<std::string>> seen;
  std::set<const Tallyo::MenuFolder*> backs;
  std::vector<MenuFolderPtr> open{root};
  while (!open.empty()) {
    auto folder = open.back();
    open.pop_back();
    seen[folder->name] = FolderLabels(folder);
    for (const auto& entry : folder->menuFolders) {
      // Collected by address, not by label: seven submenus show a Back entry, and the set ends
      // with one element only if they all point to the same object.
      if (entry->name == "Back") backs.insert(entry.get());
      // Submenus pass this test because they hold at least Back. Back itself must have no folders,
      // or it would be opened too and add a "Back" key that the expected map lacks.
      if (!entry->menuFolders.empty()) open.push_back(entry);
    }
  }
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(backs.size(), 1u) << "one shared Back entry";
}

TEST_F(AnalyticsDebugMenuTest, RootHeaderAndFourEntriesInTwoRows) {
  StartWithMenu();
  EXPECT_EQ(Header(), "Custom Code Debug Menu\nPlugin: Tallyo\nCurrent Position: Main");
  // 1280 x 720: cells of 213 x 90 from x = 640.
  const std::vector<std::pair<std::string, engine::Rect>> cells = {
      {"Set Custom\nData", {640, 90, 213, 90}},
      {"Generate Events", {853, 90, 213, 90}},
      {"Custom Events", {1066, 90, 213, 90}},
      {"Inner Events", {640, 180, 213, 90}},
  };
  // Columns step by the cell width: 640, 853, 1066. A fourth cell would start at 1279 and leave
  // the screen, so the fourth entry opens the second row at y = 90 + 90 = 180.
  for (const auto& [label, rect] : cells) {
    const auto found = harness().FindText(label);
    // Exactly one match is required before the rectangle is read, as a missing label would leave
    // no element 0.
    ASSERT_EQ(found.size(), 1u) << label;
    EXPECT_EQ(found[0].rect, rect) << label;
  }
}

TEST_F(AnalyticsDebugMenuTest, EveryLeafSendsItsTestValues) {
  StartWithMenu();
  struct Case {
    std::vector<std::string> path;
    std::string call;  // the bridge's last line after the press
  };
  // A path lists the labels to press from Main down to the leaf. A new leaf needs a row here as
  // well as its label in the tree test, since nothing ties the two tables together.
  const std::vector<Case> cases = {
      {{"Set Custom\nData"},
       R"(SetCustomData. data: {"player_name":"username", "player_level":"11", "own_gold":"1000"})"},
      {{"Custom Events", "Log Event"},
       R"(LogEvent. name: LogEvent data: {"key1":"value1", "key2":"value2"})"},
      {{"Custom Events", "Log Timed Event"},
       R"(LogTimedEvent. name: TestTimedEvent data: {"key1":"value1", "key2":"value2"})"},
      {{"Custom Events", "End Timed Event"}, "EndTimedEvent. name: TestTimedEvent"},
      {{"Inner Events", "Regular Events", "Start Scene"},
       "StartScene with ID: 404 and name: TestScene"},
      {{"Inner Events", "Regular Events", "Button Click"}, "ButtonClick with name: TestClick"},
      {{"Inner Events", "Regular Events", "Game Over"}, "GameOver with mode: TestMode"},
      {{"Inner Events", "Level Events", "Start Level"},
       "StartLevel. name: TestLevel mode: TestMode"},
      {{"Inner Events", "Level Events", "Level Win"}, "LevelWin. name: TestLevel mode: TestMode"},
      {{"Inner Events", "Level Events", "Level Lose"}, "LevelLose. name: TestLevel mode: TestMode"},
      {{"Inner Events", "Loot Events", "Loot Consume"}, "LootConsume. name: TestLoot volume: 666"},
      {{"Inner Events", "Loot Events", "Loot Append"}, "LootAppend. name: TestLoot volume: 777"},
      {{"Inner Events", "InApp Events", "InApp Shop\nBtn Click"}, "InappShopButtonClick"},
      {{"Inner Events", "InApp Events", "InApp Shop\nItem Click"},
       "InappItemButtonClick. name: TestNameInApp inappItemID: TestInappID"},
      {{"Inner Events", "InApp Events", "InApp Purchase\nCompleted"},
       "InappPurchaseCompleted. inappItemID: TestInappID"},
      {{"Inner Events", "InApp Events", "InApp Purchase\nFailed"},
       "InappPurchaseFailed. inappItemID: TestInappID"},
      {{"Inner Events", "InApp Events", "InApp Purchase\nCancelled"},
       "InappPurchaseCancelled. inappItemID: TestInappID"},
      {{"Inner Events", "InApp Events", "InApp Purchase\nRefunded"},
       "InappPurchaseRefunded. inappItemID: TestInappID"},
      {{"Inner Events", "InApp Events", "InApp Purchase\nRestored"},
       "InappPurchaseRestored. result: True"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.back());
    // Closing and reopening takes the menu back to Main, where the paths start. Without it the
    // third case would look for "Custom Events" while the menu still stood inside that folder
    // after the second.
    EventManager::CloseDebugMenu();
    EventManager::Instance->DebugMenu = true;
    harness().Step();
    for (const auto& label : c.path) Press(label);
    // Just the newest line is compared, so lines from start-up or from earlier cases do no harm.
    // The emptiness check guards back().
    const auto calls = IosCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), c.call);
  }
  // The Loot Consume press left this value. Its debug line ends after "volume: 666", so a wrong
  // target would pass the table unnoticed without this check.
  EXPECT_EQ(TargetKeepingBridge::lastTarget, "waste_of_money");
}

TEST_F(AnalyticsDebugMenuTest, BackAndCloseDebugMenuNavigate) {
  auto& plugin = StartWithMenu();
  Press("Inner Events");
  Press("Loot Events");
  EXPECT_EQ(Header(), "Custom Code Debug Menu\nPlugin: Tallyo\nCurrent Position: Loot Events");
  // Back goes up one level, to the parent Inner Events, even though the entry is one object shared
  // by folders with different parents.
  Press("Back");
  EXPECT_EQ(Header(), "Custom Code Debug Menu\nPlugin: Tallyo\nCurrent Position: Inner Events");
  Press("Level Events");
  // Closed from inside Level Events on purpose: reopening must show Main, which proves that
  // closing also forgets the position.
  EventManager::CloseDebugMenu();
  EXPECT_FALSE(plugin.DebugMenu);
  // The draw list still holds the last frame's menu until a new frame has run.
  harness().Step();
  EXPECT_TRUE(harness().DrawList().empty()) << "closed: the plug-in draws nothing";
  plugin.DebugMenu = true;
  harness().Step();
  EXPECT_EQ(Header(), "Custom Code Debug Menu\nPlugin: Tallyo\nCurrent Position: Main");
}

TEST_F(AnalyticsDebugMenuTest, CustomDataBeforeStartUpIsSentOnceStarted) {
  auto& plugin = AddPlugin();
  ASSERT_FALSE(EventManager::Instance) << "no frame has run: the plug-in has not started";
  // The entries' own actions, as a press runs them.
  const auto& root = EventManager::newMenu().mainMenuFolder;
  // Clicking before start-up stores the three pairs in the static custoData and sends nothing,
  // which the next checks confirm.
  root->buttons[0].click();  // "Set Custom\nData"
  ASSERT_TRUE(EventManager::custoData);
  EXPECT_EQ(EventManager::custoData->size(), 3u);
  EXPECT_TRUE(IosCalls().empty());
  // The generator needs a started plug-in; before that its entries do nothing.
  root->menuFolders[1]->buttons[1].click();  // "Generate Events\nStart"
  ASSERT_TRUE(harness().StepUntil([] { return static_cast<bool>(EventManager::Instance); }, 30));
  // The line is searched for in the whole list because start-up can write other bridge lines, so
  // its place is not fixed.
  const auto calls = IosCalls();
  EXPECT_NE(std::find(calls.begin(), calls.end(),
                      R"(SetCustomData. data: {"player_name":"username", "player_level":"11", )"
                      R"("own_gold":"1000"})"),
            calls.end());
  EXPECT_FALSE(plugin.IsInvoking("RandomGenerate"));
}

/// The bridge line's member name ("LevelWin. name: ..." -> "LevelWin").
std::string Member(const std::string& call) {
  // find returns npos, the largest size, when a character is absent, so min picks whichever mark
  // exists. "StartScene with ID: 404" is cut at the space; "InappShopButtonClick" has neither mark
  // and is returned whole.
  return call.substr(0, std::min(call.find('.'), call.find(' ')));
}

TEST_F(AnalyticsDebugMenuTest, GeneratorFiresTenEventsASecondFromTheEighteenUntilStopped) {
  auto& plugin = StartWithMenu();
  Press("Generate Events");
  // Counted after the folder is opened and before Start is pressed, so everything beyond this
  // index comes from the generator.
  const std::size_t before = IosCalls().size();
  Press("Generate Events\nStart");
  harness().StepSeconds(0.25);
  EXPECT_EQ(IosCalls().size(), before) << "the first run comes after 0.3 s";
  harness().StepSeconds(2.0);
  auto calls = IosCalls();
  const auto generated =
      std::vector<std::string>(calls.begin() + static_cast<long>(before), calls.end());
  // 0.3 s then every 0.1 s: 20 or 21 runs in the 2.25 s; one frame more or less either way.
  EXPECT_GE(generated.size(), 19u);
  EXPECT_LE(generated.size(), 22u);
  const std::set<std::string_view> members(EventManager::listGenerateEvents.begin(),
                                           EventManager::listGenerateEvents.end());
  // The choice is random, so the test can check only that what was sent belongs to the list, not
  // which events came or in what order.
  for (const auto& call : generated) EXPECT_TRUE(members.count(Member(call))) << call;

  // A second start adds a second schedule: about twenty a second once it runs.
  Press("Generate Events\nStart");
  // The second schedule has its own 0.3 s delay. Waiting 0.35 s puts the measured second where
  // both run: 10 + 10 = 20 events, with two allowed either way.
  harness().StepSeconds(0.35);
  const std::size_t twice = IosCalls().size();
  harness().StepSeconds(1.0);
  EXPECT_GE(IosCalls().size() - twice, 18u);
  EXPECT_LE(IosCalls().size() - twice, 22u);

  // One Stop has to end both schedules. If they went on, the half second below would add about ten
  // lines.
  Press("Generate Events\nStop");
  EXPECT_FALSE(plugin.IsInvoking("RandomGenerate"));
  const std::size_t stopped = IosCalls().size();
  harness().StepSeconds(0.5);
  EXPECT_EQ(IosCalls().size(), stopped);
}

TEST_F(AnalyticsDebugMenuTest, GenerateEventSendsEachNameWithItsValuesAndIgnoresOthers) {
  StartPlugin();
  struct Case {
    std::string name;
    std::string call;
  };
  // LogEvent carries the name "LogEventName" here but "LogEvent" when sent from the menu, so the
  // two tables cannot share their expected lines.
  const std::vector<Case> cases = {
      {"StartScene", "StartScene with ID: 404 and name: TestScene"},
      {"LootConsume", "LootConsume. name: TestLoot volume: 666"},
      {"InappPurchaseRestored", "InappPurchaseRestored. result: True"},
      {"LogEvent", R"(LogEvent. name: LogEventName data: {"key1":"value1", "key2":"value2"})"},
      {"TYlogRevenue", "TYlogRevenue. ProductID:TestProductID price:1 quantity:1"},
      {"TYlogRevenueWithData",
       "TYlogRevenueWithData. ProductID:TestProductID price:1 quantity:1 type:TestType "
       "receipt:TestReceipt data;TestData"},
  };
  for (const auto& c : cases) {
    EventManager::GenerateEvent(c.name);
    ASSERT_FALSE(IosCalls().empty());
    EXPECT_EQ(IosCalls().back(), c.call) << c.name;
  }
  // Ties the list to the code that handles it: a listed name that is not handled adds no line, and
  // one that reaches a different bridge method fails the Member comparison.
  for (const std::string_view name : EventManager::listGenerateEvents) {
    const std::size_t before = IosCalls().size();
    EventManager::GenerateEvent(name);
    EXPECT_EQ(IosCalls().size(), before + 1) << name;
    EXPECT_EQ(Member(IosCalls().back()), name);
  }
  // With the log emptied first, an empty log afterwards shows that unknown names send nothing and
  // give no warning either.
  harness().ClearLog();
  // Names must match whole and in the same case: "startscene" differs from a known name by case
  // alone, and "Revenue" is a mere part of one.
  for (const char* unknown : {"", "startscene", "LogEventName", "Revenue"}) {
    EventManager::GenerateEvent(unknown);
  }
  EXPECT_TRUE(harness().LogLines().empty()) << harness().LogText();
}

}  // namespace
}  // namespace analyticstest
