// The event manager through the logging test bridge: the fixed events (bridge call, log line,
// notification), the checks of free-form and timed events and custom data, holding back before
// start-up and the replay, the cut to 8 entries, and start-up itself.

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "AnalyticsFixture.hpp"
#include "engine/core/Time.hpp"

namespace analyticstest {
namespace {

using Tallyo::EmptyEventHandler;
using Tallyo::EventDataPtr;
using Tallyo::MakeEventData;

// --- Fixed events ------------------------------------------------------------------------------

struct FixedCase {
  const char* name;
  std::function<void()> call;
  // The manager's own log line, which follows the bridge's line.
  std::string logLine;
  // Without the "Call Mock. " prefix, which the test adds.
  std::string bridgeLine;
  // A pointer to member, because the table is built before a plug-in exists. The test applies it
  // to the instance that StartPlugin returns.
  EmptyEventHandler EventManager::*event;
};

// The rows also pin how values are printed: a missing text and an empty one both leave nothing
// after the equals sign, true becomes True, and 1.0f becomes 1 while 0.99f stays 0.99.
// InappShopButtonClick has no arguments, yet its log line keeps the trailing comma and space.
const FixedCase kFixed[] = {
    {"StartScene", [] { EventManager::StartScene(4, "Level3"); },
     "StartScene, sceneName=Level3, sceneID=4", "StartScene with ID: 4 and name: Level3",
     &EventManager::StartSceneEvent},
    {"ButtonClick", [] { EventManager::ButtonClick(std::nullopt); },
     "ButtonClick, nameButton=", "ButtonClick with name: ", &EventManager::ButtonClickEvent},
    {"GameOver", [] { EventManager::GameOver("arcade"); }, "GameOver, mode=arcade",
     "GameOver with mode: arcade", &EventManager::GameOverEvent},
    {"StartLevel", [] { EventManager::StartLevel("L1", "hard"); },
     "StartLevel, nameLevel=L1, mode=hard", "StartLevel. name: L1 mode: hard",
     &EventManager::StartLevelEvent},
    {"LevelWin", [] { EventManager::LevelWin("L1", ""); },
     "LevelWin, nameLevel=L1, mode=", "LevelWin. name: L1 mode: ", &EventManager::LevelWinEvent},
    {"LevelLose", [] { EventManager::LevelLose("L1", "hard"); },
     "LevelLose, nameLevel=L1, mode=hard", "LevelLose. name: L1 mode: hard",
     &EventManager::LevelLoseEvent},
    {"LootAppend", [] { EventManager::LootAppend("gold", 12); }, "LootAppend, name=gold, volume=12",
     "LootAppend. name: gold volume: 12", &EventManager::LootAppendEvent},
    {"LootConsume", [] { EventManager::LootConsume("gold", 5, "shop"); },
     "LootConsume, name=gold, volume=5, target=shop", "LootConsume. name: gold volume: 5",
     &EventManager::LootConsumeEvent},
    {"InappShopButtonClick", [] { EventManager::InappShopButtonClick(); }, "InappShopButtonClick, ",
     "InappShopButtonClick", &EventManager::InappShopButtonClickEvent},
    {"InappItemButtonClick", [] { EventManager::InappItemButtonClick("coins", "sku1"); },
     "InappItemButtonClick, name=coins, inappItemID=sku1",
     "InappItemButtonClick. name: coins inappItemID: sku1",
     &EventManager::InappItemButtonClickEvent},
    {"InappPurchaseCompleted", [] { EventManager::InappPurchaseCompleted("sku1"); },
     "InappPurchaseCompleted, inappItemID=sku1", "InappPurchaseCompleted. inappItemID: sku1",
     &EventManager::InappPurchaseCompletedEvent},
    {"InappPurchaseFailed", [] { EventManager::InappPurchaseFailed("sku1"); },
     "InappPurchaseFailed, inappItemID=sku1", "InappPurchaseFailed. inappItemID: sku1",
     &EventManager::InappPurchaseFailedEvent},
    {"InappPurchaseCancelled", [] { EventManager::InappPurchaseCancelled("sku1"); },
     "InappPurchaseCancelled, inappItemID=sku1", "InappPurchaseCancelled. inappItemID: sku1",
     &EventManager::InappPurchaseCancelledEvent},
    {"InappPurchaseRefunded", [] { EventManager::InappPurchaseRefunded("sku1"); },
     "InappPurchaseRefunded, inappItemID=sku1", "InappPurchaseRefunded. inappItemID: sku1",
     &EventManager::InappPurchaseRefundedEvent},
    {"InappPurchaseRestored", [] { EventManager::InappPurchaseRestored(true); },
     "InappPurchaseRestored, result=True", "InappPurchaseRestored. result: True",
     &EventManager::InappPurchaseRestoredEvent},
    {"TYlogRevenue", [] { EventManager::TYlogRevenue("sku1", 1.0f, 3); },
     "TYlogRevenue, productID=sku1, price=1, quantity=3", "TYlogRevenue.",
     &EventManager::RevenueLogEvent},
    {"TYlogRevenueWithData",
     [] { EventManager::TYlogRevenueWithData("sku1", 0.99f, 1, "iap", std::nullopt, "{}"); },
     "TYlogRevenueWithData, productID=sku1, price=0.99, quantity=1, type=iap, receipt=, data={}",
     "TYlogRevenueWithData.", &EventManager::RevenueLogWithDataEvent},
};

// AnalyticsTest is an ordinary fixture. WithParamInterface adds the parameter without changing it
// for the tests that need none.
class FixedEventTest : public AnalyticsTest, public ::testing::WithParamInterface<FixedCase> {};

TEST_P(FixedEventTest, GoesToTheBridgeAtOnceIsLoggedAndRaisedOnlyOnceStarted) {
  const auto& fixed = GetParam();
  fixed.call();  // before start-up: sent and logged, nobody to raise
  // The order counts: the bridge is called first, then the manager writes its own line.
  EXPECT_EQ(PluginLines(),
            (std::vector<std::string>{"Call Mock. " + fixed.bridgeLine, fixed.logLine}));

  auto& plugin = StartPlugin();
  int raised = 0;
  (plugin.*fixed.event).Subscribe([&] { ++raised; });
  // Start-up writes lines of its own. They are dropped here so that the second comparison sees
  // just this call.
  engine::Log::ClearCaptured();
  fixed.call();
  EXPECT_EQ(PluginLines(),
            (std::vector<std::string>{"Call Mock. " + fixed.bridgeLine, fixed.logLine}));
  // Exactly one notification: the call made before start-up is not raised afterwards.
  EXPECT_EQ(raised, 1);
  // Fixed events do not enter the queue that holds back free-form and timed events, so it was not
  // even created by the early call.
  EXPECT_FALSE(EventManager::cachedLogEvents.has_value());
}

INSTANTIATE_TEST_SUITE_P(Events, FixedEventTest, ::testing::ValuesIn(kFixed),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Checks ------------------------------------------------------------------------------------

constexpr const char* kCustomNameMessage =
    "Нельзя использовать custom_event_name в качестве ключа кастомного события!";
// In English: "end_timed_event must not be used as the key of a custom event!" The message above
// says the same of custom_event_name. Both are compared in full with the text of the exception.
constexpr const char* kEndTimedMessage =
    "Нельзя использовать end_timed_event в качестве ключа кастомного события!";

// One call that must have no effect. If errorLine and exception are both empty, the call has to
// pass in silence, as SetCustomData does with an empty or null mapping.
struct CheckCase {
  const char* name;
  std::function<void()> call;
  std::string errorLine;  // written at information level; empty when the call throws
  std::string exception;  // the message thrown; empty when the call logs
};

// The reserved key comes second, after an ordinary one, so a check that looked only at the first
// entry would miss it.
EventDataPtr Reserved(const char* key) { return MakeEventData({{"level", "1"}, {key, "x"}}); }

// The rows fix the order of the checks as well: with an empty name and null data, the name is
// reported. Bad names and null data are logged, while reserved keys throw. The wording differs
// between the LogEvent overloads: "; LogEvent" without data, "at LogEvent" with data.
const CheckCase kChecks[] = {
    {"LogEventEmptyName", [] { EventManager::LogEvent(""); }, "ERROR Empty logEventName; LogEvent",
     ""},
    {"LogEventNoName", [] { EventManager::LogEvent(std::nullopt); },
     "ERROR Empty logEventName; LogEvent", ""},
    {"LogEventDataEmptyName", [] { EventManager::LogEvent("", MakeEventData()); },
     "ERROR Empty logEventName at LogEvent", ""},
    {"LogEventNullData", [] { EventManager::LogEvent("shop", nullptr); },
     "ERROR Data is null at LogEvent", ""},
    {"LogEventEmptyNameBeatsNullData", [] { EventManager::LogEvent("", nullptr); },
     "ERROR Empty logEventName at LogEvent", ""},
    {"LogEventCustomName", [] { EventManager::LogEvent("shop", Reserved("custom_event_name")); },
     "", kCustomNameMessage},
    {"LogEventEndTimed", [] { EventManager::LogEvent("shop", Reserved("end_timed_event")); }, "",
     kEndTimedMessage},
    {"LogEventBothKeys",
     [] {
       // end_timed_event stands first in the mapping, yet the message is the one for
       // custom_event_name. That key is checked first, whatever the order of the entries.
       EventManager::LogEvent(
           "shop", MakeEventData({{"end_timed_event", "1"}, {"custom_event_name", "2"}}));
     },
     "", kCustomNameMessage},
    {"LogTimedEventEmptyName", [] { EventManager::LogTimedEvent(""); },
     "ERROR Empty timedEventName at LogTimedEvent", ""},
    {"LogTimedEventDataEmptyName",
     [] { EventManager::LogTimedEvent(std::nullopt, MakeEventData()); },
     "ERROR Empty timedEventName at LogTimedEvent", ""},
    {"LogTimedEventNullData", [] { EventManager::LogTimedEvent("level", nullptr); },
     "ERROR Data is null at LogTimedEvent", ""},
    {"LogTimedEventCustomName",
     [] { EventManager::LogTimedEvent("level", Reserved("custom_event_name")); }, "",
     kCustomNameMessage},
    {"LogTimedEventEndTimed",
     [] { EventManager::LogTimedEvent("level", Reserved("end_timed_event")); }, "",
     kEndTimedMessage},
    {"EndTimedEventEmptyName", [] { EventManager::EndTimedEvent(""); },
     "ERROR Empty timedEventName at EndTimedEvent", ""},
    {"SetCustomDataCustomName", [] { EventManager::SetCustomData(Reserved("custom_event_name")); },
     "", kCustomNameMessage},
    {"SetCustomDataEndTimed", [] { EventManager::SetCustomData(Reserved("end_timed_event")); }, "",
     kEndTimedMessage},
    {"SetCustomDataEmpty", [] { EventManager::SetCustomData(MakeEventData()); }, "", ""},
    {"SetCustomDataNone", [] { EventManager::SetCustomData(nullptr); }, "", ""},
};

// Each case before start-up, then after it: the same line or exception, and nothing held back,
// sent or raised.
class CheckTest : public AnalyticsTest, public ::testing::WithParamInterface<CheckCase> {
 protected:
  void ExpectRejected() {
    const auto& check = GetParam();
    // On the second run this removes the lines written during start-up, which would otherwise
    // count against the check.
    engine::Log::ClearCaptured();
    if (!check.exception.empty()) {
      try {
        check.call();
        // Reached only if the call returns normally. An exception of another type is not caught
        // here, and gtest reports it as a failure of the test.
        ADD_FAILURE() << "no exception";
      } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), check.exception);
      }
    } else {
      check.call();
    }
    // Stays empty for the cases that throw, which proves that nothing was sent or logged before
    // the exception.
    std::vector<std::string> expected;
    if (!check.errorLine.empty()) expected.push_back(check.errorLine);
    EXPECT_EQ(PluginLines(), expected);
    // The texts that begin with ERROR are still written with the plain Log type, not as engine
    // errors.
    for (const auto& entry : engine::Log::Captured()) EXPECT_EQ(entry.type, engine::LogType::Log);
    EXPECT_FALSE(EventManager::cachedLogEvents.has_value());
    // Neither rejected data nor an empty mapping is stored as pending custom data. Otherwise it
    // would be sent at start-up.
    EXPECT_EQ(EventManager::custoData, nullptr);
  }
};

TEST_P(CheckTest, RejectsTheCallBeforeAndAfterStartUp) {
  ExpectRejected();
  auto& plugin = StartPlugin();
  int raised = 0;
  // One counter for the three free-form and timed notifications is enough, since none of them may
  // be raised. The loop holds pointers so that it subscribes to the plug-in's own events.
  for (auto* event :
       {&plugin.LogEventEvent, &plugin.LogTimedEventEvent, &plugin.EndTimedEventEvent})
    event->Subscribe([&] { ++raised; });
  ExpectRejected();
  EXPECT_EQ(raised, 0);
}

INSTANTIATE_TEST_SUITE_P(Calls, CheckTest, ::testing::ValuesIn(kChecks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnalyticsTest, ReservedKeyLeavesTheCallersMappingAlone) {
  auto data = MakeEventData();
  // Nine ordinary entries plus the reserved one make 10, which is over the limit of 8.
  for (int i = 0; i < 9; ++i) data->Add("k" + std::to_string(i), "v");
  data->Add("end_timed_event", "x");
  StartPlugin();
  EXPECT_THROW(EventManager::SetCustomData(data), std::invalid_argument);
  // The reserved key is looked for before the cut. Had the cut come first, the mapping would be
  // down to 8 entries and two warnings would have been written.
  EXPECT_EQ(data->size(), 10u);
  EXPECT_TRUE(WarningLines().empty());
}

// --- Forwarding after start-up and the cut to 8 entries ----------------------------------------

EventDataPtr Numbered(int count) {
  // Builds k0, k1 and so on in that order, each with its number as the value. The order matters
  // because the cut removes entries from the front.
  auto data = MakeEventData();
  for (int i = 0; i < count; ++i) data->Add("k" + std::to_string(i), std::to_string(i));
  return data;
}

// Keeps the iteration order of the mapping, so a comparison shows which entries are left as well
// as their order.
std::vector<std::string> Keys(const Tallyo::EventData& data) {
  std::vector<std::string> keys;
  for (const auto& entry : data) keys.push_back(entry.first);
  return keys;
}

TEST_F(AnalyticsTest, SetCustomDataKeepsTheLastEightAndWarnsForEachDroppedKey) {
  StartPlugin();
  engine::Log::ClearCaptured();
  auto data = Numbered(10);
  // The cut works on the caller's own mapping: 10 entries minus the limit of 8 drops the two
  // oldest, k0 and k1, with one warning for each.
  EventManager::SetCustomData(data);
  EXPECT_EQ(Keys(*data),
            (std::vector<std::string>{"k2", "k3", "k4", "k5", "k6", "k7", "k8", "k9"}));
  // Straight into the engine's log, without the plug-in's prefix.
  EXPECT_EQ(WarningLines(),
            (std::vector<std::string>{"Был удален эвент: k0", "Был удален эвент: k1"}));
  // The bridge prints just the type name of the mapping, while the manager prints its content.
  // ToJson is called here after the cut, so the logged text must be that of the shortened mapping.
  EXPECT_EQ(PluginLines(),
            (std::vector<std::string>{"Call Mock. SetCustomData. data: Tallyo.EventData",
                                      "SetCustomData  : " + data->ToJson()}));
  // Both sides of the comparison above use ToJson. This line makes sure that it really renders the
  // entries.
  EXPECT_NE(data->ToJson().find(R"("k9":"9")"), std::string::npos);
}

TEST_F(AnalyticsTest, TimedStartsAreCutButFreeFormEventsAreNot) {
  auto& plugin = StartPlugin();
  int logEvents = 0, timedEvents = 0;
  plugin.LogEventEvent.Subscribe([&] { ++logEvents; });
  plugin.LogTimedEventEvent.Subscribe([&] { ++timedEvents; });
  engine::Log::ClearCaptured();

  auto big = Numbered(12);
  EventManager::LogEvent("shop", big);
  // LogEvent passes on all 12 entries: no cut and no warning.
  EXPECT_EQ(big->size(), 12u);
  EXPECT_TRUE(WarningLines().empty());

  auto timed = Numbered(9);
  EventManager::LogTimedEvent("level", timed);
  // Nine entries are one too many, so only k0 goes.
  EXPECT_EQ(timed->size(), 8u);
  EXPECT_EQ(WarningLines(), (std::vector<std::string>{"Был удален эвент: k0"}));

  auto exact = Numbered(8);
  EventManager::LogTimedEvent("level", exact);
  EXPECT_EQ(exact->size(), 8u);
  // Exactly 8 entries are within the limit. The count stays at the one warning from the call
  // before, since the log is not cleared in between.
  EXPECT_EQ(WarningLines().size(), 1u);

  // The expected texts are built after the calls, so timed is rendered with its 8 remaining
  // entries and big with all 12.
  EXPECT_EQ(PluginLines(), (std::vector<std::string>{
                               "Call Mock. LogEvent. name: shop data: Tallyo.EventData",
                               "LogEvent, with name: shop, data: " + big->ToJson(),
                               "Call Mock. LogTimedEvent. name: level data: Tallyo.EventData",
                               "LogTimedEvent, with name: level, data: " + timed->ToJson(),
                               "Call Mock. LogTimedEvent. name: level data: Tallyo.EventData",
                               "LogTimedEvent, with name: level, data: " + exact->ToJson(),
                           }));
  EXPECT_EQ(logEvents, 1);
  EXPECT_EQ(timedEvents, 2);
}

TEST_F(AnalyticsTest, EventsWithoutDataAfterStartUp) {
  auto& plugin = StartPlugin();
  int raised = 0;
  for (auto* event :
       {&plugin.LogEventEvent, &plugin.LogTimedEventEvent, &plugin.EndTimedEventEvent})
    event->Subscribe([&] { ++raised; });
  engine::Log::ClearCaptured();
  EventManager::LogEvent("shop");
  EventManager::LogTimedEvent("level");
  EventManager::EndTimedEvent("level");
  // Without data the lines end after the name. For each call the bridge's line comes before the
  // manager's own.
  EXPECT_EQ(PluginLines(),
            (std::vector<std::string>{
                "Call Mock. LogEvent. name: shop", "LogEvent, with name: shop",
                "Call Mock. LogTimedEvent. name: level", "LogTimedEvent, with name: level",
                "Call Mock. EndTimedEvent. name: level", "EndTimedEvent: level"}));
  // The shared counter gets one notification from each of the three calls.
  EXPECT_EQ(raised, 3);
}

// --- Holding back before start-up --------------------------------------------------------------

TEST_F(AnalyticsTest, HeldBackEventsFollowTheStartCallInCallOrderThenThePendingCustomData) {
  // Nine entries, one over the limit, so that the moment of the cut can be seen: still 9 while
  // waiting, 8 after the replay.
  auto level = Numbered(9);
  EventManager::LogTimedEvent("level", level);
  EventManager::LogEvent("shop", MakeEventData({{"item", "sword"}}));
  EventManager::EndTimedEvent("level");
  EventManager::LogEvent("opened");
  EventManager::StartScene(7, "Menu");  // a fixed event: sent now, not again at start-up
  EventManager::SetCustomData(MakeEventData({{"first", "1"}}));
  auto custom = MakeEventData({{"second", "2"}});
  // Pending custom data is a single slot, not a queue: this mapping replaces the first one, which
  // is never sent.
  EventManager::SetCustomData(custom);

  // Held back: nothing is sent or logged yet, and the timed start is not cut yet.
  EXPECT_EQ(BridgeCalls(), (std::vector<std::string>{"StartScene with ID: 7 and name: Menu"}));
  EXPECT_EQ(level->size(), 9u);
  ASSERT_TRUE(EventManager::cachedLogEvents.has_value());
  // Four entries for the two LogEvent calls, the timed start and its end. The fixed event and the
  // custom data are not queued here.
  ASSERT_EQ(EventManager::cachedLogEvents->size(), 4u);
  // Compares pointers, not contents: the queue shares the mapping with the caller, so later
  // changes by the caller reach the replay.
  EXPECT_EQ((*EventManager::cachedLogEvents)[0].data, level);  // the caller's own mapping
  // The timed field tells the replay which call to make: "start" for LogTimedEvent, "stop" for
  // EndTimedEvent, and no value for a plain LogEvent.
  EXPECT_EQ((*EventManager::cachedLogEvents)[0].timed, "start");
  EXPECT_EQ((*EventManager::cachedLogEvents)[2].timed, "stop");
  EXPECT_FALSE((*EventManager::cachedLogEvents)[3].timed.has_value());
  EXPECT_EQ(EventManager::custoData, custom);

  // Drops the StartScene line sent earlier. If the replay sent that event again, it would show up
  // in the list below.
  engine::Log::ClearCaptured();
  StartPlugin();
  auto calls = BridgeCalls();
  // The plug-in's own scene report comes from its first frame, before start-up.
  calls.erase(std::remove(calls.begin(), calls.end(), "StartScene with ID: 0 and name: Level1"),
              calls.end());
  // StartApp comes first, then the queue in call order, and the custom data last, although it was
  // set without any place in the queue.
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "StartApp",
                       "LogTimedEvent. name: level data: Tallyo.EventData",
                       "LogEvent. name: shop data: Tallyo.EventData",
                       "EndTimedEvent. name: level",
                       "LogEvent. name: opened",
                       "SetCustomData. data: Tallyo.EventData",
                   }));
  EXPECT_EQ(level->size(), 8u);  // cut at replay time
  EXPECT_EQ(WarningLines(), (std::vector<std::string>{"Был удален эвент: k0"}));
  EXPECT_TRUE(harness().LogContains("Tallyo: SetCustomData  : {\"second\":\"2\"}"));
  EXPECT_FALSE(harness().LogContains("\"first\""));
  // The replay removes the queue itself, not just its entries.
  EXPECT_FALSE(EventManager::cachedLogEvents.has_value());
  EXPECT_EQ(EventManager::custoData, custom);  // kept after start-up
}

TEST_F(AnalyticsTest, ReplayedEventThatFailsItsCheckNowIsLoggedAndTheRestStillGoes) {
  auto data = MakeEventData({{"a", "1"}});
  EventManager::LogEvent("first", data);
  EventManager::LogEvent("second");
  // The mapping passed its check when LogEvent was called. The queue holds the same object, so the
  // replay finds the reserved key when it checks again.
  data->Add("custom_event_name", "late");  // the caller changes its mapping while it waits
  StartPlugin();
  // During the replay the failed check ends up as a log line. An exception leaving start-up here
  // would have kept the second event from being sent.
  EXPECT_TRUE(harness().LogContains(kCustomNameMessage));
  const auto calls = BridgeCalls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "LogEvent. name: second"), calls.end());
  // The failed event must not reach the bridge, not even without its data.
  EXPECT_EQ(std::find(calls.begin(), calls.end(), "LogEvent. name: first data: Tallyo.EventData"),
            calls.end());
}

// --- Start-up ----------------------------------------------------------------------------------

TEST_F(AnalyticsTest, WithoutTheHostThePluginMakesItsOwnLoaderAndSurvivesSceneLoads) {
  auto& plugin = AddPlugin();
  harness().Step();
  // The loader is found by its object name after the first step, with no host having created it.
  EXPECT_NE(engine::SceneObject::Find("ZQConfigsParser"), nullptr);
  // Start-up may take several steps, so the test runs on until Instance is set and fails if that
  // does not happen within the limit.
  ASSERT_TRUE(harness().StepUntil([] { return static_cast<bool>(EventManager::Instance); }, 30));
  EXPECT_EQ(EventManager::Instance.get(), &plugin);
  harness().LoadScene(1);
  harness().Step();
  // Instance converts to false once its object is gone, so this shows that the plug-in outlived
  // the change of scene.
  EXPECT_TRUE(EventManager::Instance);
}

TEST_F(AnalyticsTest, ASecondPluginDestroysItsOwnObjectAndTheFirstStays) {
  auto& first = StartPlugin();
  AddPlugin("Tallyo 2");
  harness().Step(3);
  // The second plug-in must neither replace Instance nor take the first object with it. Different
  // object names make it possible to look up each of them.
  EXPECT_EQ(EventManager::Instance.get(), &first);
  EXPECT_EQ(engine::SceneObject::Find("Tallyo 2"), nullptr);
  EXPECT_NE(engine::SceneObject::Find("Tallyo"), nullptr);
}

TEST_F(AnalyticsTest, BuildOfAPaymentTypeNotPermittedDoesNotStart) {
  EventManager::PERMISSION_PAYMENT = {"paid"};
  AddPlugin();
  // Ten steps leave time for start-up to go wrong. A check made too early could pass just because
  // the plug-in had not started yet.
  harness().Step(10);
  EXPECT_FALSE(EventManager::Instance);
  // A refused plug-in also removes its scene object, so none is left behind without an Instance.
  EXPECT_EQ(engine::SceneObject::Find("Tallyo"), nullptr);
}

struct DebugCase {
  const char* name;
  // Sets customCodeEnable, which makes the plug-in take its switches from the static cc fields
  // instead of its own. It is used as the value of ccDebugMenu too.
  bool hosted;
  bool ccDebugMode;
  // Decides only without a host. With one, it is overwritten by ccDebugMode.
  bool ownDebugMode;
  // The expected debug mode of the bridge after start-up.
  bool bridgeDebug;
};

class DebugSwitchTest : public AnalyticsTest, public ::testing::WithParamInterface<DebugCase> {};

TEST_P(DebugSwitchTest, StartUpSwitchesTheBridgesDebugLinesOn) {
  const auto& debug = GetParam();
  // Starts from a known state, so a bridge found in debug mode later was switched on by start-up.
  NativeBridge::SetDebugMode(false);
  EventManager::customCodeEnable = debug.hosted;
  EventManager::ccDebugMode = debug.ccDebugMode;
  EventManager::ccDebugMenu = debug.hosted;
  auto& plugin = AddPlugin();
  // Set between adding the plug-in and the first step, so that the value is in place before the
  // start-up frames run.
  plugin.DebugMode = debug.ownDebugMode;
  ASSERT_TRUE(harness().StepUntil([] { return static_cast<bool>(EventManager::Instance); }, 30));
  EXPECT_EQ(NativeBridge::nativeBridge().DebugMode(), debug.bridgeDebug);
  if (debug.hosted) {
    EXPECT_EQ(plugin.DebugMode, debug.ccDebugMode);
    EXPECT_TRUE(plugin.DebugMenu);
    // Copied again every frame, and never switching the bridge off.
    EventManager::ccDebugMode = !debug.ccDebugMode;
    // The menu switch was true until now, so turning it off proves that it is copied again as
    // well.
    EventManager::ccDebugMenu = false;
    harness().Step();
    EXPECT_EQ(plugin.DebugMode, !debug.ccDebugMode);
    EXPECT_FALSE(plugin.DebugMenu);
    // The bridge keeps its start-up value in both directions: in HostedOn the switch goes off and
    // the bridge stays on, and in HostedOff the switch goes on and the bridge stays off.
    EXPECT_EQ(NativeBridge::nativeBridge().DebugMode(), debug.bridgeDebug);
  }
}

// In each row the switch that must be ignored has the opposite value of the one that counts.
// OwnOff, for example, has ccDebugMode true and still expects false, so reading the wrong switch
// fails the test.
const DebugCase kDebugCases[] = {
    {"HostedOn", true, true, false, true},
    {"HostedOff", true, false, true, false},
    {"OwnOn", false, false, true, true},
    {"OwnOff", false, true, false, false},
};
INSTANTIATE_TEST_SUITE_P(Switches, DebugSwitchTest, ::testing::ValuesIn(kDebugCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnalyticsTest, BalancerConfigVersionIsEmptyWithoutASavedVersion) {
  EXPECT_EQ(EventManager::BalancerConfigVersion(), "");
}

// --- Per-frame work and application pause --------------------------------------------------------

TEST_F(AnalyticsTest, ReportsEachNewSceneOnceWithItsBuildIndex) {
  auto& plugin = StartPlugin();
  int newScenes = 0, startScenes = 0;
  plugin.NewSceneEvent.Subscribe([&] { ++newScenes; });
  plugin.StartSceneEvent.Subscribe([&] { ++startScenes; });
  // The first scene was already reported while the plug-in started. Its lines are dropped so that
  // only the new scene is compared.
  engine::Log::ClearCaptured();
  harness().LoadScene(0);  // the same name again: nothing
  harness().Step();
  EXPECT_EQ(newScenes, 0);
  harness().LoadScene(1);
  // Two frames with a count of one: the second frame finds the scene name unchanged and reports
  // nothing.
  harness().Step(2);
  EXPECT_EQ(newScenes, 1);
  // A new scene raises two notifications: NewSceneEvent, and StartSceneEvent through the fixed
  // StartScene event.
  EXPECT_EQ(startScenes, 1);
  EXPECT_EQ(plugin.currentLevel, "Level2");
  EXPECT_EQ(PluginLines(),
            (std::vector<std::string>{"Call Mock. StartScene with ID: 1 and name: Level2",
                                      "StartScene, sceneName=Level2, sceneID=1"}));
}

TEST_F(AnalyticsTest, TimeScaleZeroRaisesPauseEveryFrameAndResumeOnceAfter) {
  // The plug-in is only added, not waited for: the time scale is watched from its first frame on.
  auto& plugin = AddPlugin();
  int pauses = 0, resumes = 0;
  plugin.PauseEvent.Subscribe([&] { ++pauses; });
  plugin.ResumeEvent.Subscribe([&] { ++resumes; });
  harness().Step();  // the first frame at time scale 1 raises neither
  EXPECT_EQ(pauses + resumes, 0);
  engine::Time::SetTimeScale(0);
  harness().Step(3);
  // One notification for each of the three frames, so a subscriber has to cope with repeated
  // calls.
  EXPECT_EQ(pauses, 3);
  EXPECT_EQ(resumes, 0);
  // A scale of 0.5 shows that leaving zero is what counts, not a return to 1.
  engine::Time::SetTimeScale(0.5f);
  harness().Step(2);
  EXPECT_EQ(pauses, 3);
  // Unlike the pause, the resume is raised on the change only: the second of the two frames adds
  // nothing.
  EXPECT_EQ(resumes, 1);
  EXPECT_EQ(plugin.currentTimescale, 0.5f);
  // The time scale is global engine state, so the normal value is put back.
  engine::Time::SetTimeScale(1);
  // Nothing of this reaches the native side.
  for (const auto& call : BridgeCalls()) EXPECT_EQ(call.find("Pause"), std::string::npos) << call;
}

TEST_F(AnalyticsTest, ApplicationPauseAndResumeReachTheNativeSide) {
  StartPlugin();
  engine::Log::ClearCaptured();
  harness().engine().SetApplicationPaused(true);
  harness().engine().SetApplicationPaused(false);
  // Here the manager's own line comes before the bridge's, the other way round from the fixed
  // events. The resume arrives as StartApp because the NativeBridge wrapper routes it there.
  EXPECT_EQ(PluginLines(), (std::vector<std::string>{"Pause", "Call Mock. PauseApp", "Resume",
                                                     "Call Mock. StartApp"}));
}

}  // namespace
}  // namespace analyticstest
