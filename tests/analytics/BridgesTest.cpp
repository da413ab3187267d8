// The logging bridges of every platform: the wording of each member's debug line, where the
// lines go, which members stay silent, and that nothing at all is written without debug mode.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "analytics/AndroidBridge.hpp"
#include "analytics/MockBridge.hpp"
#include "analytics/NativeBridge.hpp"
#include "analytics/NativeInfo.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Log.hpp"

namespace {

using Tallyo::EventData;
using Tallyo::INativeBridge;
using Tallyo::NativeBridge;

// Two entries, so that the JSON rendering below also pins the ", " written between entries.
const EventData kData{{"a", "1"}, {"b", "2"}};
constexpr const char* kDataJson = R"({"a":"1", "b":"2"})";

// Every member of the contract once, with the line in the common wording (the Android one).
struct Call {
  std::function<void(INativeBridge&)> call;
  // The word DATA in a line is a placeholder. The wording test replaces it with the platform's own
  // rendering of kData.
  std::string line;
};
// The position of an entry is its key in the difference tables below, counted from 0. A call
// inserted in the middle shifts all later positions, so the index constants and the literal keys
// in kQuietFreeForm have to move with it.
const std::vector<Call> kCalls = {
    {[](INativeBridge& b) { b.StartApp(); }, "StartApp"},
    {[](INativeBridge& b) { b.PauseApp(); }, "PauseApp"},
    {[](INativeBridge& b) { b.StartScene(3, "Menu"); }, "StartScene with ID: 3 and name: Menu"},
    {[](INativeBridge& b) { b.ButtonClick("play"); }, "ButtonClick with name: play"},
    {[](INativeBridge& b) { b.GameOver(std::nullopt); }, "GameOver with mode: "},
    {[](INativeBridge& b) { b.LootAppend("gold", -5); }, "LootAppend. name: gold volume: -5"},
    {[](INativeBridge& b) { b.LootConsume("gold", 5, "shop"); },
     "LootConsume. name: gold volume: 5"},
    {[](INativeBridge& b) { b.StartLevel("L1", "arcade"); }, "StartLevel. name: L1 mode: arcade"},
    {[](INativeBridge& b) { b.LevelWin("L1", "arcade"); }, "LevelWin. name: L1 mode: arcade"},
    {[](INativeBridge& b) { b.LevelLose("L1", ""); }, "LevelLose. name: L1 mode: "},
    {[](INativeBridge& b) { b.InappShopButtonClick(); }, "InappShopButtonClick"},
    {[](INativeBridge& b) { b.InappItemButtonClick("coins", "sku1"); },
     "InappItemButtonClick. name: coins inappItemID: sku1"},
    {[](INativeBridge& b) { b.InappPurchaseCompleted("sku1"); },
     "InappPurchaseCompleted. inappItemID: sku1"},
    {[](INativeBridge& b) { b.InappPurchaseFailed("sku1"); },
     "InappPurchaseFailed. inappItemID: sku1"},
    {[](INativeBridge& b) { b.InappPurchaseCancelled("sku1"); },
     "InappPurchaseCancelled. inappItemID: sku1"},
    {[](INativeBridge& b) { b.InappPurchaseRefunded("sku1"); },
     "InappPurchaseRefunded. inappItemID: sku1"},
    {[](INativeBridge& b) { b.InappPurchaseRestored(false); },
     "InappPurchaseRestored. result: False"},
    {[](INativeBridge& b) { b.LogEvent("shop"); }, "LogEvent. name: shop"},
    {[](INativeBridge& b) { b.LogEvent("shop", kData); }, "LogEvent. name: shop data: DATA"},
    {[](INativeBridge& b) { b.LogTimedEvent("level"); }, "LogTimedEvent. name: level"},
    {[](INativeBridge& b) { b.LogTimedEvent("level", kData); },
     "LogTimedEvent. name: level data: DATA"},
    {[](INativeBridge& b) { b.EndTimedEvent("level"); }, "EndTimedEvent. name: level"},
    {[](INativeBridge& b) { b.SetCustomData(kData); }, "SetCustomData. data: DATA"},
    {[](INativeBridge& b) { b.TYlogRevenue("sku1", 1.5f, 2); }, "TYlogRevenue"},
    {[](INativeBridge& b) { b.TYlogRevenueWithData("sku1", 1.0f, 2, "iap", "r", "x"); },
     "TYlogRevenueWithData"},
};
// Positions in kCalls: the first entry, StartApp, is 0, so LogEvent with data is 18 and the two
// revenue calls close the list at 23 and 24.
constexpr std::size_t kLogEventWithData = 18, kRevenue = 23, kRevenueWithData = 24;

struct BridgeCase {
  const char* name;
  const char* prefix;  // of every captured line: the channel and the platform
  // True when the bridge prints the mapping as kDataJson, false when it prints the text
  // Tallyo.EventData instead.
  bool dataAsJson;
  // Lines that differ from the common wording, by call; an empty text: the call writes nothing.
  std::map<std::size_t, std::string> differences;
};

// On the platforms that use this table, the free-form, timed and custom-data calls (17 to 22) are
// silent, except LogEvent with data, which has its own wording.
const std::map<std::size_t, std::string> kQuietFreeForm = {
    {17, ""}, {kLogEventWithData, "_TYcustom. name: shop data: DATA"}, {19, ""}, {20, ""}, {21, ""},
    {22, ""}};

// Takes base by value, so the shared table passed in stays unchanged. Where both maps hold an
// index, the line from more wins.
std::map<std::size_t, std::string> With(std::map<std::size_t, std::string> base,
                                        const std::map<std::size_t, std::string>& more) {
  for (const auto& [index, line] : more) base[index] = line;
  return base;
}

// The prices show how floats are printed: 1.5f becomes 1.5, while 1.0f becomes 1 without a decimal
// part.
const std::map<std::size_t, std::string> kDetailedRevenue = {
    {kRevenue, "TYlogRevenue. ProductID:sku1 price:1.5 quantity:2"},
    {kRevenueWithData,
     "TYlogRevenueWithData. ProductID:sku1 price:1 quantity:2 type:iap receipt:r data;x"}};

// Built from the tables above during static initialization, which runs from top to bottom within
// one source file. Those tables must therefore stay defined before this array.
const BridgeCase kBridges[] = {
    {"iOS", "Tallyo: Call iOS. ", true, kDetailedRevenue},
    {"tvOS", "Tallyo: Call tvOS. ", true, With(kQuietFreeForm, kDetailedRevenue)},
    {"macOS", "Call macOS. ", true,
     With(kQuietFreeForm,
          {{kRevenue, "TYlogRevenue. "}, {kRevenueWithData, "TYlogRevenueWithData. "}})},
    {"UWP",
     "Tallyo: Call UWP. ",
     false,
     {{kRevenue, "TYlogRevenue."}, {kRevenueWithData, "TYlogRevenue."}}},
    {"Mock",
     "Tallyo: Call Mock. ",
     false,
     {{kRevenue, "TYlogRevenue."}, {kRevenueWithData, "TYlogRevenueWithData."}}},
};

// Also checks that each entry has the plain Log type. EXPECT does not stop the test, so a wrong
// type is reported and the comparison of the texts still takes place.
std::vector<std::string> CapturedMessages() {
  std::vector<std::string> lines;
  for (const auto& entry : engine::Log::Captured()) {
    EXPECT_EQ(entry.type, engine::LogType::Log) << entry.message;
    lines.push_back(entry.message);
  }
  return lines;
}

// Serves both TEST_P and TEST_F. The TEST_F tests have no parameter and must not call GetParam.
class BridgeWordingTest : public ::testing::TestWithParam<BridgeCase> {
 protected:
  void SetUp() override {
    // The captured log is static state shared by all tests, so it is reset on both sides of each
    // test.
    engine::Log::Reset();
    engine::Log::SetEchoToStderr(false);
  }
  void TearDown() override { engine::Log::Reset(); }
};

TEST_P(BridgeWordingTest, EveryMemberWritesItsLineOnlyInDebugMode) {
  const auto& bridgeCase = GetParam();
  auto bridge = NativeBridge::MakeBridge(bridgeCase.name);
  ASSERT_NE(bridge, nullptr);
  EXPECT_FALSE(bridge->DebugMode());
  // The first pass makes the same calls as the second, so an empty log here can only be due to the
  // debug switch.
  for (const auto& call : kCalls) call.call(*bridge);
  EXPECT_TRUE(engine::Log::Captured().empty()) << "lines without debug mode";

  bridge->SetDebugMode(true);
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < kCalls.size(); ++i) {
    kCalls[i].call(*bridge);
    auto difference = bridgeCase.differences.find(i);
    // Example for UWP at index 18: there is no difference entry, so the common line is used, DATA
    // becomes Tallyo.EventData, and the result is "Tallyo: Call UWP. LogEvent. name: shop data:
    // Tallyo.EventData".
    std::string line =
        difference != bridgeCase.differences.end() ? difference->second : kCalls[i].line;
    // A silent call adds nothing to the expected list. The comparison of the whole list then fails
    // if the bridge writes a line after all.
    if (line.empty()) continue;
    // The search is case-sensitive, so "data:" and the Data in SetCustomData are not mistaken for
    // the placeholder.
    if (auto data = line.find("DATA"); data != std::string::npos)
      line.replace(data, 4, bridgeCase.dataAsJson ? kDataJson : "Tallyo.EventData");
    expected.push_back(bridgeCase.prefix + line);
  }
  EXPECT_EQ(CapturedMessages(), expected);
}

// The case name becomes part of the test name, where gtest accepts only letters, digits and
// underscores, and it must be unique.
INSTANTIATE_TEST_SUITE_P(Platforms, BridgeWordingTest, ::testing::ValuesIn(kBridges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BridgeWordingTest, MockAnswersTheIdentityLookUpsWithEmptyTexts) {
  Tallyo::MockBridge bridge;
  bridge.SetDebugMode(true);
  // Called directly on the bridge, ResumeApp writes its own line. Through the NativeBridge wrapper
  // the same call arrives as StartApp, as the next test shows.
  bridge.ResumeApp();
  EXPECT_EQ(bridge.GetAppID(), "");
  EXPECT_EQ(bridge.GetURL(), "");
  EXPECT_EQ(bridge.GetDeviceInfo(), "");
  EXPECT_EQ(bridge.GetGeoInfo(), "");
  EXPECT_EQ(bridge.GetAppInfo(), "");
  EXPECT_EQ(
      CapturedMessages(),
      (std::vector<std::string>{"Tallyo: Call Mock. ResumeApp", "Tallyo: Call Mock. GetAppID",
                                "Tallyo: Call Mock. GetURL", "Tallyo: Call Mock. GetDeviceInfo",
                                "Tallyo: Call Mock. GetGeoInfo", "Tallyo: Call Mock. GetAppInfo"}));
}

TEST_F(BridgeWordingTest, WrapperRoutesResumeToStartAndReadsIdentityFromNativeInfo) {
  Tallyo::NativeInfo::ResetStatics();
  NativeBridge::UseBridge(NativeBridge::MakeBridge("mock"));  // letter case ignored
  NativeBridge::SetDebugMode(true);
  NativeBridge::ResumeApp();
  NativeBridge::UseBridge(nullptr);  // ignored: the bridge stays
  NativeBridge::PauseApp();
  // Compared before the identity look-ups below, so the list holds only the two calls routed
  // through the wrapper.
  EXPECT_EQ(CapturedMessages(), (std::vector<std::string>{"Tallyo: Call Mock. StartApp",
                                                          "Tallyo: Call Mock. PauseApp"}));
  EXPECT_EQ(NativeBridge::GetAppID(), "");
  Tallyo::NativeInfo::SetParams("app-7", "free");
  // The mock itself answers with an empty text, so this value can only come from NativeInfo. It is
  // read at the time of the call, because SetParams ran after the bridge was installed.
  EXPECT_EQ(NativeBridge::GetAppID(), "app-7");
  EXPECT_EQ(NativeBridge::GetURL(), "");
  // A name that matches no bridge gives a null pointer, not a fallback to the mock.
  EXPECT_EQ(NativeBridge::MakeBridge("Windows"), nullptr);
  Tallyo::NativeInfo::ResetStatics();
  NativeBridge::ResetStatics();
}

TEST_F(BridgeWordingTest, TheDefaultBridgeFollowsTheDevicePlatform) {
  // The default bridge is kept once chosen, so the statics are reset before each platform change
  // to force a new choice.
  NativeBridge::ResetStatics();
  engine::Application::SetPlatform(engine::RuntimePlatform::Android);
  // dynamic_cast on the address gives null for another bridge type, which turns the type check
  // into a plain comparison.
  EXPECT_NE(dynamic_cast<Tallyo::AndroidBridge*>(&NativeBridge::nativeBridge()), nullptr);
  NativeBridge::ResetStatics();
  engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
  EXPECT_NE(dynamic_cast<Tallyo::MockBridge*>(&NativeBridge::nativeBridge()), nullptr);
  NativeBridge::ResetStatics();
}

}  // namespace
