// The Android bridge through a real embedded JVM and the Java stand-in of the native analytics
// plug-in: what each event hands to Java, the held-back events after the start call, Java
// failures swallowed, and the events file a person can watch.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "AnalyticsFixture.hpp"
#include "analytics/AndroidBridge.hpp"
#include "support/TestFolder.hpp"

namespace analyticstest {
namespace {

using Tallyo::AndroidBridge;
using Tallyo::MakeEventData;

class AndroidBridgeTest : public AnalyticsTest {
 protected:
  void SetUp() override {
    AnalyticsTest::SetUp();
    NativeBridge::UseBridge(NativeBridge::MakeBridge("Android"));
    NativeBridge::SetDebugMode(true);
    Generator().CallStatic<void>("reset");
  }
  void TearDown() override {
    Generator().CallStatic<void>("reset");
    // The property also belongs to the JVM, which outlives the test; left alone, it would still
    // name the last test's file for the tests that follow.
    Generator().CallStatic<void>("setProperty", "qrv.analytics.events", "");
    AnalyticsTest::TearDown();
  }

  static engine::java::JavaClass& Generator() {
    // A local static is bound at the first call, which comes in SetUp after the base class has
    // built the engine, and not while the program loads.
    static engine::java::JavaClass generator(AndroidBridge::EVENT_GENERATOR_CLASS);
    return generator;
  }

  /// The calls the Java side received, oldest first.
  static std::vector<std::string> JavaCalls() {
    std::vector<std::string> calls;
    const int count = Generator().CallStatic<int>("callCount");
    for (int i = 0; i < count; ++i) calls.push_back(Generator().CallStatic<std::string>("call", i));
    return calls;
  }
};

TEST_F(AndroidBridgeTest, BeforeStartAppNothingReachesJavaButTheDebugLineIsWritten) {
  // No plug-in is started, so the event comes before the start call. Its debug line shows that it
  // got as far as the bridge.
  EventManager::StartScene(3, "Menu");
  EXPECT_TRUE(JavaCalls().empty());
  EXPECT_TRUE(harness().LogContains("Tallyo: Call Android. StartScene with ID: 3 and name: Menu"));
}

// One row of the parameterised test. The name becomes part of the test's name, so it must be
// unique and made of letters, digits or underscores.
struct JavaCase {
  const char* name;
  std::function<void()> call;
  std::string javaCall;  // empty: nothing reaches Java
  std::string debugLine;
};

// The Java side has its own names and argument order, and the strings must match them exactly:
// LevelWin becomes generateWinLevelEvent, Cancelled is spelt Canceled, and LootConsume("gold", 5,
// "shop") arrives with the target before the volume.
const JavaCase kJavaCases[] = {
    {"StartScene", [] { EventManager::StartScene(4, "Level3"); },
     "generateStartSceneEvent(4, \"Level3\")", "StartScene with ID: 4 and name: Level3"},
    {"ButtonClick", [] { EventManager::ButtonClick("play"); }, "generateButtonClickEvent(\"play\")",
     "ButtonClick with name: play"},
    {"GameOver", [] { EventManager::GameOver("arcade"); }, "generateGameOverEvent(\"arcade\")",
     "GameOver with mode: arcade"},
    {"LootAppend", [] { EventManager::LootAppend("gold", 12); },
     "generateLootAppendEvent(\"gold\", 12)", "LootAppend. name: gold volume: 12"},
    {"LootConsume", [] { EventManager::LootConsume("gold", 5, "shop"); },
     "generateLootConsumeEvent(\"gold\", \"shop\", 5)", "LootConsume. name: gold volume: 5"},
    {"StartLevel", [] { EventManager::StartLevel("L1", "hard"); },
     "generateStartLevelEvent(\"L1\", \"hard\")", "StartLevel. name: L1 mode: hard"},
    {"LevelWin", [] { EventManager::LevelWin("L1", "hard"); },
     "generateWinLevelEvent(\"L1\", \"hard\")", "LevelWin. name: L1 mode: hard"},
    {"LevelLose", [] { EventManager::LevelLose("L1", "hard"); },
     "generateLevelLoseEvent(\"L1\", \"hard\")", "LevelLose. name: L1 mode: hard"},
    {"InappShopButtonClick", [] { EventManager::InappShopButtonClick(); },
     "generateInAppShopButtonClickEvent()", "InappShopButtonClick"},
    {"InappItemButtonClick", [] { EventManager::InappItemButtonClick("coins", "sku1"); },
     "generateInAppItemButtonClickEvent(\"coins\", \"sku1\")",
     "InappItemButtonClick. name: coins inappItemID: sku1"},
    {"InappPurchaseCompleted", [] { EventManager::InappPurchaseCompleted("sku1"); },
     "generateInAppPurchaseCompletedEvent(\"sku1\")", "InappPurchaseCompleted. inappItemID: sku1"},
    {"InappPurchaseFailed", [] { EventManager::InappPurchaseFailed("sku1"); },
     "generateInAppPurchaseFailedEvent(\"sku1\")", "InappPurchaseFailed. inappItemID: sku1"},
    {"InappPurchaseCancelled", [] { EventManager::InappPurchaseCancelled("sku1"); },
     "generateInAppPurchaseCanceledEvent(\"sku1\")", "InappPurchaseCancelled. inappItemID: sku1"},
    {"InappPurchaseRefunded", [] { EventManager::InappPurchaseRefunded("sku1"); },
     "generateInAppPurchaseRefundedEvent(\"sku1\")", "InappPurchaseRefunded. inappItemID: sku1"},
    {"InappPurchaseRestored", [] { EventManager::InappPurchaseRestored(true); },
     "generateInAppPurchaseRestoredEvent(true)", "InappPurchaseRestored. result: True"},
    {"LogEvent", [] { EventManager::LogEvent("shop"); }, "generateLogEvent(\"shop\")",
     "LogEvent. name: shop"},
    {"LogEventWithData",
     [] {
       // Given as item, a, z, the pairs arrive in key order as a, item, z, and the empty value of
       // z is kept.
       EventManager::LogEvent("shop", MakeEventData({{"item", "sword"}, {"a", "1"}, {"z", ""}}));
     },
     "generateLogEvent(\"shop\", {a=1, item=sword, z=})",
     "LogEvent. name: shop data: Tallyo.EventData"},
    {"LogTimedEvent", [] { EventManager::LogTimedEvent("level"); },
     "generateLogTimedEvent(\"level\")", "LogTimedEvent. name: level"},
    {"LogTimedEventWithData",
     [] {
       EventManager::LogTimedEvent("level", MakeEventData({{"n", "1"}}));
     },
     "generateLogTimedEvent(\"level\", {n=1})",
     "LogTimedEvent. name: level data: Tallyo.EventData"},
    {"EndTimedEvent", [] { EventManager::EndTimedEvent("level"); },
     "generateEndTimedEvent(\"level\")", "EndTimedEvent. name: level"},
    {"SetCustomData",
     [] {
       EventManager::SetCustomData(MakeEventData({{"tier", "gold"}}));
     },
     "generateSetCustomData({tier=gold})", "SetCustomData. data: Tallyo.EventData"},
    {"TYlogRevenue", [] { EventManager::TYlogRevenue("sku1", 1.5f, 2); }, "", "TYlogRevenue"},
    {"TYlogRevenueWithData",
     [] { EventManager::TYlogRevenueWithData("sku1", 1.5f, 2, "iap", "r", "x"); }, "",
     "TYlogRevenueWithData"},
};

class AndroidEventTest : public AndroidBridgeTest,
                         public ::testing::WithParamInterface<JavaCase> {};

TEST_P(AndroidEventTest, ReachesTheJavaStandInWithItsArguments) {
  StartPlugin();
  Generator().CallStatic<void>("reset");  // the plug-in's own scene report
  // Start-up writes debug lines too. Clearing the log here means that the line found below was
  // written by the row's own call.
  engine::Log::ClearCaptured();
  GetParam().call();
  // A row without a Java call expects an empty list, so the two revenue rows prove that Java got
  // nothing while their debug lines were still written.
  std::vector<std::string> expected;
  if (!GetParam().javaCall.empty()) expected.push_back(GetParam().javaCall);
  EXPECT_EQ(JavaCalls(), expected);
  EXPECT_TRUE(harness().LogContains("Tallyo: Call Android. " + GetParam().debugLine))
      << harness().LogText();
}

// The rows' names replace the default index in the test names, so a failure shows for example
// ".../LootAppend" instead of ".../3".
INSTANTIATE_TEST_SUITE_P(Events, AndroidEventTest, ::testing::ValuesIn(kJavaCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AndroidBridgeTest, HeldBackEventsArriveAfterTheStartCallInCallOrderThenTheCustomData) {
  // These four calls are made before the plug-in exists and have to be kept until it starts. The
  // end of the timed event must stay behind its beginning.
  EventManager::LogTimedEvent("level");
  EventManager::LogEvent("shop", MakeEventData({{"item", "sword"}}));
  EventManager::EndTimedEvent("level");
  EventManager::SetCustomData(MakeEventData({{"tier", "gold"}}));
  StartPlugin();
  auto calls = JavaCalls();
  // The plug-in's own report of its first scene is a fixed event, not held back.
  calls.erase(std::remove(calls.begin(), calls.end(), "generateStartSceneEvent(0, \"Level1\")"),
              calls.end());
  // The whole list is compared, so a lost, repeated or reordered event fails the test.
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "generateLogTimedEvent(\"level\")",
                       "generateLogEvent(\"shop\", {item=sword})",
                       "generateEndTimedEvent(\"level\")",
                       "generateSetCustomData({tier=gold})",
                   }));
  EXPECT_TRUE(harness().LogContains("Tallyo: Call Android. StartApp"));
}

TEST_F(AndroidBridgeTest, AThrowingJavaMethodIsLoggedAndTheNextEventIsStillSent) {
  StartPlugin();
  Generator().CallStatic<void>("reset");
  // Set after the reset, because a reset also lifts the failure, as the end of this test shows.
  Generator().CallStatic<void>("failWith", "native side down");
  EventManager::ButtonClick("play");
  // Sent while the failure is still set: getting past both calls shows that the Java exception
  // does not reach the game's code.
  EventManager::LogEvent("shop", MakeEventData({{"a", "1"}}));
  bool logged = false;
  // The failure must be logged as an exception entry that holds both the Java class name and its
  // message; one of the two is not enough.
  for (const auto& entry : engine::Log::Captured()) {
    if (entry.type == engine::LogType::Exception &&
        entry.message.find("java.lang.IllegalStateException") != std::string::npos &&
        entry.message.find("native side down") != std::string::npos) {
      logged = true;
    }
  }
  EXPECT_TRUE(logged) << harness().LogText();
  EXPECT_TRUE(harness().LogContains("Tallyo: Call Android. ButtonClick with name: play"));
  Generator().CallStatic<void>("reset");
  EventManager::ButtonClick("again");
  // Just the new click is recorded, so the two events that failed are not sent again once Java
  // works.
  EXPECT_EQ(JavaCalls(), (std::vector<std::string>{"generateButtonClickEvent(\"again\")"}));
}

TEST_F(AndroidBridgeTest, ResumeBindsTheClassAgain) {
  // No StartApp or plug-in comes before this, so the binding checked next was made by the resume
  // itself, which writes the same "StartApp" debug line.
  NativeBridge::ResumeApp();
  EXPECT_TRUE(AndroidBridge::eventGenerator.has_value());
  EXPECT_TRUE(harness().LogContains("Tallyo: Call Android. StartApp"));
  NativeBridge::PauseApp();
  EXPECT_TRUE(harness().LogContains("Tallyo: Call Android. PauseApp"));
  // Sent after PauseApp and still delivered: pausing does not drop the binding to the class.
  EventManager::GameOver("x");
  EXPECT_EQ(JavaCalls(), (std::vector<std::string>{"generateGameOverEvent(\"x\")"}));
}

TEST_F(AndroidBridgeTest, ReceivedEventsAreWrittenAsJsonLinesWhenAPropertyNamesAFile) {
  test_support::TestFolder folder("analytics-events");
  const auto file = folder / "events.jsonl";
  Generator().CallStatic<void>("setProperty", "qrv.analytics.events", file.string());
  // Started directly and without a plug-in, so no report of a first scene gets into the file and
  // exactly two lines are expected.
  NativeBridge::StartApp();
  // The quote inside the target checks the escaping: it must appear as \" in the file, while the
  // volume 5 stays a bare number.
  EventManager::LootConsume("gold", 5, "sh\"op");
  NativeBridge::SetCustomData(Tallyo::EventData{{"b", "2"}, {"a", "1"}});
  // The file is read while the JVM is still running, so a line has to be written out by the time
  // its call returns and not held until exit.
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       R"({"event":"generateLootConsumeEvent","args":["gold","sh\"op",5]})",
                       R"({"event":"generateSetCustomData","args":[{"a":"1","b":"2"}]})"}));
}

}  // namespace
}  // namespace analyticstest
