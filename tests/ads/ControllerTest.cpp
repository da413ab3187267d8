// The plug-in controller: loading, the per-frame new-scene, time-scale and orientation watch,
// the cross lock, disabling ads, the start popup, on the desktop bridge (whose lines show what
// reached the native side).

#include <ctime>

#include "AdsFixture.hpp"
#include "ads/MockBridge.hpp"
#include "engine/core/SceneMessages.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Prefs.hpp"
#include "engine/platform/Screen.hpp"

namespace adstest {
namespace {

using ZQEvents::Ad;
using ZQEvents::AutoInterstitialScene;
using ZQEvents::NativeBridge;

// The bridge lines ("Call Mock. " taken off) that name `operation`.
std::vector<std::string> BridgeLines(const std::string& operation) {
  // The search with start 0 accepts a line only where the prefix stands at its beginning. "Call
  // Mock. " has 11 characters, so substr(11) leaves the operation name and its arguments. An
  // operation whose name merely starts with `operation` is taken too.
  std::vector<std::string> lines;
  for (const auto& line : AdsTest::PluginLines()) {
    if (line.rfind("Call Mock. " + operation, 0) == 0) lines.push_back(line.substr(11));
  }
  return lines;
}

TEST_F(AdsTest, TheFirstComponentWinsAndTakesOverItsObject) {
  auto& first = StartPlugin();
  EXPECT_EQ(first.sceneObject().name(), "ZQEvents");
  EXPECT_EQ(Plugin::currentObjectName, "ZQEvents");
  EXPECT_TRUE(first.sceneObject().survivesSceneLoads());
  int endInit = 0;
  Plugin::isInitPlugin([&] { ++endInit; });  // after loading: at once
  EXPECT_EQ(endInit, 1);
  auto& second = AddPlugin("Second");
  // The Ref is taken before the frames run, because `second` must not be touched once its object
  // is gone. The Ref turns false when the object is destroyed, and that is what the check below
  // reads.
  engine::Ref<engine::SceneObject> secondObject(&second.sceneObject());
  harness().Step(3);
  EXPECT_FALSE(secondObject);
  EXPECT_EQ(Plugin::Instance.get(), &first);
}

// Both calls made ahead of loading have to survive until the plug-in is there: the end-init
// callback is held back and then run once, and the cross setting is sent with the object name.
TEST_F(AdsTest, LoadingRegistersTheListenersAndRaisesEndInitOnce) {
  int endInit = 0;
  Plugin::isInitPlugin([&] { ++endInit; });  // before loading: on EndInit
  EXPECT_EQ(endInit, 0);
  Ad::EnableCross(false);  // before loading: remembered, sent during load
  NativeBridge::SetDebugMode(true);
  StartPlugin(true);
  EXPECT_EQ(endInit, 1);
  EXPECT_EQ(BridgeLines("EnableCross"),
            (std::vector<std::string>{"EnableCross. objectName: ZQEvents"}));
  const auto listeners = BridgeLines("AddAdListener");
  // The count is asserted rather than expected, since front() and back() on an empty vector are
  // undefined and the test has to stop here instead.
  ASSERT_EQ(listeners.size(), 8u);
  EXPECT_EQ(listeners.front(), "AddAdListener. objectName: ZQEvents; bannerType: banner");
  EXPECT_EQ(listeners.back(), "AddAdListener. objectName: ZQEvents; bannerType: policy");
}

TEST_F(AdsTest, ABuildWhosePaymentIsNotPermittedRemovesThePlugin) {
  Plugin::PERMISSION_PAYMENT = {"paid"};
  auto& plugin = AddPlugin();
  // Holding a Ref instead of the component lets the test ask after ten frames whether the object
  // still exists. The removal also has to leave isInit false, so code waiting for the plug-in does
  // not take it as loaded.
  engine::Ref<engine::SceneObject> object(&plugin.sceneObject());
  harness().Step(10);
  EXPECT_FALSE(object);
  EXPECT_FALSE(Plugin::isInit);
}

// Loads the scenes in order with the plug-in loaded in the first; the scenes announced.
class NewSceneTest : public AdsTest {
 protected:
  // Adds the plug-in without waiting, so that `setUp` can change its fields before loading
  // finishes, then steps until isInit. The handler keeps a reference to the local vector, so the
  // event must not be raised after this method returns.
  std::vector<std::string> Announced(const std::vector<int>& sequence,
                                     const std::function<void(Plugin&)>& setUp = {}) {
    auto& plugin = AddPlugin();
    plugin.DebugMode = true;
    if (setUp) setUp(plugin);
    EXPECT_TRUE(harness().StepUntil([] { return Plugin::isInit; }, 30));
    std::vector<std::string> announced;
    // Subscribing after loading leaves out whatever happened in the starting scene. The name is
    // read while the event is being raised, so it is the scene active at that moment, not the one
    // requested.
    Plugin::NewSceneEvent.Subscribe(
        [&] { announced.push_back(engine::Scenes::GetActiveScene().name); });
    // The frames between two loads let the per-frame watch see each scene; loads without a frame
    // between them would hide the intermediate scene from it.
    for (int index : sequence) {
      harness().LoadScene(index);
      harness().Step(3);
    }
    return announced;
  }
};

// Each row loads its sequence in a fresh fixture. With {1, 2, 1} and LevelB alone in the list,
// both visits to LevelA stay silent and the result is one LevelB.
TEST_F(NewSceneTest, TheDecisionFollowsTheListSkipsMarkersAndRepeats) {
  using List = AutoInterstitialScene::List;
  struct Case {
    const char* what;
    std::vector<int> sequence;  // after SceneCustomCode (0): 1 LevelA, 2 LevelB, 3 Marked
    std::function<void(Plugin&)> setUp;
    std::vector<std::string> announced;
  };
  // Returns a setup step that holds its own copy of the list and makes a new shared list when it
  // runs, so no row can alter another's. The bool beside a name is the skip flag: true keeps a
  // listed scene from being announced.
  const auto listed = [](List list) {
    return [list](Plugin& p) { p.autoInterstitialScenes = std::make_shared<List>(list); };
  };
  const Case cases[] = {
      {"no list: none at all", {1, 2, 1}, [](Plugin& p) { p.autoInterstitialScenes.reset(); }, {}},
      {"listed B only", {1, 2, 1}, listed({{"LevelB", false}}), {"LevelB"}},
      {"listed but skipped", {1, 2, 1}, listed({{"LevelB", true}, {"LevelA", false}}), {"LevelA"}},
      {"an empty list announces nothing", {1, 2}, listed({}), {}},
      {"the marker object", {1, 3, 2}, listed({{"Marked", false}, {"LevelB", false}}), {"LevelB"}},
      {"the marker object even when listed", {1, 3}, listed({{"Marked", false}}), {}},
      {"the same name again is no change", {1, 2, 2}, listed({{"LevelB", false}}), {"LevelB"}},
      {"disabling in progress",
       {1, 2},
       [listed](Plugin& p) {
         // listed(...) only builds the setup step; the trailing (p) runs it. The list therefore
         // would announce LevelB, and the flag set next is the sole reason for the empty result.
         listed({{"LevelB", false}})(p);
         Ad::disablingAdsIsInProgress = true;
       },
       {}},
      {"automatic interstitials off",
       {1, 2},
       [listed](Plugin& p) {
         // As above, LevelB is listed first so that switching AutoInterstitial off is what
         // silences it.
         listed({{"LevelB", false}})(p);
         p.AutoInterstitial = false;
       },
       {}},
  };
  for (const auto& c : cases) {
    // The framework has already run SetUp once for the whole test, so every row first tears down
    // and then sets up again. The framework's closing TearDown then pairs with the last row's
    // SetUp.
    TearDown();
    SetUp();
    // The position in this list is the index used in the sequences, so reordering the names would
    // change what each row loads. The second argument names the scene that gets the marker object.
    SetScenes({"SceneCustomCode", "LevelA", "LevelB", "Marked"}, "Marked");
    harness().LoadScene(0);
    // The row with LevelB flagged true loads LevelA before and after it, yet expects LevelA once.
    // Vectors are compared whole, so an extra announcement fails as surely as a missing one.
    EXPECT_EQ(Announced(c.sequence, c.setUp), c.announced) << c.what;
  }
}

TEST_F(NewSceneTest, AnnouncedScenesReachTheNativeSideOnce) {
  NativeBridge::SetDebugMode(true);
  // The project's list: the scenes it names, in order.
  test_support::WriteTextFile(harness().contentRoot() / "StreamingAssets" / "zq_project.txt",
                              R"({"project_info": {"available_languages": ["English"],
                              "banner_method": "check", "orientation": "ll",
                              "banner_position": {"x": "center", "y": "bottom"},
                              "resolutions": ["1280x720"]}, "auto_interstitial_scenes": ["LevelB"]})");
  // No setup step is passed, so the list can come only from the project file, which has to be
  // written before the plug-in loads. Of the three scenes loaded, LevelB is the one the file
  // names.
  EXPECT_EQ(Announced({1, 2, 1}), (std::vector<std::string>{"LevelB"}));
  EXPECT_EQ(BridgeLines("NewSceneEvent").size(), 1u);
}

TEST_F(AdsTest, TimeScaleChangesPauseAndResumeTheNativeSide) {
  StartPlugin(true);
  NativeBridge::SetDebugMode(true);
  int pauses = 0, resumes = 0;
  Plugin::PauseEvent.Subscribe([&] { ++pauses; });
  Plugin::ResumeEvent.Subscribe([&] { ++resumes; });
  // The pairs are running totals of pauses and resumes, not counts per step. Staying at 0 adds
  // nothing, 0 to 0.5 is a resume, and 0.5 to 1 adds nothing because time was already running. The
  // last two steps bring both totals to 2.
  const std::pair<float, std::pair<int, int>> steps[] = {{0.0f, {1, 0}}, {0.0f, {1, 0}},
                                                         {0.5f, {1, 1}}, {1.0f, {1, 1}},
                                                         {0.0f, {2, 1}}, {1.0f, {2, 2}}};
  for (const auto& [scale, expected] : steps) {
    engine::Time::SetTimeScale(scale);
    harness().Step(2);
    EXPECT_EQ(pauses, expected.first) << scale;
    EXPECT_EQ(resumes, expected.second) << scale;
  }
  // The bridge must have received as many calls as the events were raised: two pauses and two
  // resumes over six steps.
  EXPECT_EQ(BridgeLines("PauseSceneEvent").size(), 2u);
  EXPECT_EQ(BridgeLines("ResumeSceneEvent").size(), 2u);
}

TEST_F(AdsTest, OrientationChangesAreForwarded) {
  NativeBridge::SetDebugMode(true);
  // Set before loading, so the first orientation the plug-in sees is already LandscapeLeft. The
  // extra frames after the start show that an unchanged orientation is not sent again: exactly one
  // line is expected.
  engine::Screen::SetOrientation(engine::ScreenOrientation::LandscapeLeft);
  StartPlugin(true);
  harness().Step(2);
  EXPECT_EQ(BridgeLines("OrientationChangeEvent"),
            (std::vector<std::string>{"OrientationChangeEvent. orientation: LandscapeLeft"}));
  engine::Screen::SetOrientation(engine::ScreenOrientation::Portrait);
  harness().Step(2);
  EXPECT_EQ(BridgeLines("OrientationChangeEvent").size(), 2u);
  EXPECT_EQ(BridgeLines("OrientationChangeEvent").back(),
            "OrientationChangeEvent. orientation: Portrait");
}

TEST_F(AdsTest, HostedSettingsAreTakenAtLoadAndEveryFrame) {
  // These are static, so they can be filled in before any plug-in exists. They must be in place
  // before StartPlugin for the load to take them.
  Plugin::customCodeEnable = true;
  Plugin::ccAutoInterstitial = false;
  Plugin::ccAutoPause = true;
  auto& plugin = StartPlugin();
  EXPECT_FALSE(plugin.AutoInterstitial);
  EXPECT_TRUE(plugin.AutoPause);
  // With automatic interstitials off, the plug-in leaves the new-scene event without a subscriber;
  // switching them on has to add exactly one.
  EXPECT_FALSE(Plugin::NewSceneEvent.HasSubscribers());
  Plugin::ccAutoInterstitial = true;
  Plugin::ccDebugMode = true;
  harness().Step();
  EXPECT_TRUE(plugin.AutoInterstitial);
  EXPECT_TRUE(plugin.DebugMode);
  EXPECT_TRUE(NativeBridge::GetDebugMode());
  EXPECT_EQ(Plugin::NewSceneEvent.SubscriberCount(), 1u);
  // A frame runs after each switch so that both the off and the on state are seen. Without the
  // frame in between, the setting would look unchanged and the resubscription would go untested.
  Plugin::ccAutoInterstitial = false;
  harness().Step();
  Plugin::ccAutoInterstitial = true;
  harness().Step();
  EXPECT_EQ(Plugin::NewSceneEvent.SubscriberCount(), 1u) << "switching never doubles it";
}

// Counts clicks that get through. With the cross enabled by true, the first click passes and
// locks, so two clicks count 1; unlocking lets the next make 2. With false there is no lock, and
// both further clicks count, giving 4.
TEST_F(AdsTest, CrossClicksLockUntilUnlocked) {
  StartPlugin();
  int clicks = 0;
  Ad::CrossClicked.Subscribe([&] { ++clicks; });
  Ad::EnableCross(true);
  Ad::OnCrossClicked();
  Ad::OnCrossClicked();
  EXPECT_EQ(clicks, 1);
  Ad::UnlockCross();
  Ad::OnCrossClicked();
  EXPECT_EQ(clicks, 2);
  Ad::EnableCross(false);
  Ad::OnCrossClicked();
  Ad::OnCrossClicked();
  EXPECT_EQ(clicks, 4);
  // The end of disabling ads releases the lock too.
  Ad::UnlockCross();
  Ad::EnableCross(true);
  Ad::OnCrossClicked();
  Ad::OnCrossClicked();
  // The argument reports a failed disabling, and the lock is released all the same. Of the clicks
  // around it the first counts 5, the second is held back by the lock, and the one after this call
  // counts 6.
  Ad::OnFinishDisableAd(false);
  Ad::OnCrossClicked();
  EXPECT_EQ(clicks, 6);
}

TEST_F(AdsTest, DisablingAdsIsInProgressWhileTheSubscribersRun) {
  StartPlugin();
  std::vector<std::string> seen;
  // The flag is read inside the handler because that is the moment in question: it must still be
  // true while subscribers run and be cleared only afterwards, as the check after the sequence
  // confirms.
  Ad::FinishDisableAd.Subscribe([&](bool ok) {
    seen.push_back(std::string(ok ? "ok" : "failed") +
                   (Ad::disablingAdsIsInProgress ? " in progress" : " done"));
  });
  Ad::FinishEnableAd.Subscribe([&](bool ok) { seen.push_back(ok ? "enabled" : "not enabled"); });
  Ad::Banner::DisableAd();  // the desktop bridge answers "success" at once
  EXPECT_TRUE(Ad::Banner::IsAdDisabled());
  Ad::Banner::EnableAd();
  EXPECT_FALSE(Ad::Banner::IsAdDisabled());
  EXPECT_EQ(seen, (std::vector<std::string>{"ok in progress", "enabled"}));
  EXPECT_FALSE(Ad::disablingAdsIsInProgress);
  // In debug mode the desktop bridge only logs: the disabling stays in progress.
  NativeBridge::SetDebugMode(true);
  Ad::Banner::DisableAd();
  EXPECT_TRUE(Ad::disablingAdsIsInProgress);
  EXPECT_EQ(BridgeLines("DisableAd"),
            (std::vector<std::string>{"DisableAd. objectName: ZQEvents"}));
}

// Takes the conditions away one at a time, so each false has a single remaining cause: first no
// plug-in, then no listener, then no network, then the day last shown.
TEST_F(AdsTest, TheStartPopupDecision) {
  struct Listening : ZQEvents::MockBridge {
    bool SetInterstitialListener(const std::string&) override { return true; }
  };
  EXPECT_FALSE(Plugin::isShowStartPopup()) << "no plug-in yet";
  StartPlugin();
  EXPECT_FALSE(Plugin::isShowStartPopup()) << "the desktop bridge registers no listener";
  // The exit popup also depends on the listener but not on the network: it is false here and true
  // below while the device is still offline.
  EXPECT_FALSE(Plugin::isShowExitPopup());
  NativeBridge::UseBridge(std::make_unique<Listening>());
  engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
  EXPECT_FALSE(Plugin::isShowStartPopup()) << "offline";
  EXPECT_TRUE(Plugin::isShowExitPopup());
  engine::Application::SetInternetReachability(
      engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_TRUE(Plugin::isShowStartPopup()) << "never shown";
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The stored day is tm_yday + 1, counted from 1, so plain tm_yday is yesterday's number: on 1
  // February tm_yday is 31 and today is stored as 32. On 1 January tm_yday is 0 and today is 1, so
  // 2 serves as the other day.
  engine::Prefs::SetInt(Plugin::NAME_LAST_STARTUP_DAY, local.tm_yday == 0 ? 2 : local.tm_yday);
  EXPECT_TRUE(Plugin::isShowStartPopup()) << "shown another day";
  engine::Prefs::SetInt(Plugin::NAME_LAST_STARTUP_DAY, local.tm_yday + 1);
  EXPECT_FALSE(Plugin::isShowStartPopup()) << "shown today";
  EXPECT_TRUE(Plugin::shown);
  // Clearing the day does not bring the popup back, because the previous call also set the static
  // `shown`, which outweighs the stored value.
  engine::Prefs::SetInt(Plugin::NAME_LAST_STARTUP_DAY, -1);
  EXPECT_FALSE(Plugin::isShowStartPopup()) << "until the app restarts";
}

TEST_F(AdsTest, TheStartStatusSequenceEndsEarlyOnceAnInterstitialLoads) {
  auto& plugin = StartPlugin();
  std::vector<std::string> changes;
  int ended = 0;
  Plugin::ChangeStatus.Subscribe(
      [&](const std::string& status, float) { changes.push_back(status); });
  Plugin::EndShowStatus.Subscribe([&] { ++ended; });
  Plugin::ALL_TIME = 3;
  plugin.SetStatusInside({"one", "two", "three"}, false);
  harness().StepSeconds(1.2);
  // The first status raises no change event. At 1.2 seconds "two" has been announced and "three"
  // is not yet due.
  EXPECT_EQ(changes, (std::vector<std::string>{"two"}));
  engine::SceneMessages::Send("ZQEvents", "onInterstitialLoaded", "");
  // Only about 2.2 of the 3 seconds have passed by the end of this wait, so the end event must
  // come from the loaded message and not from the sequence running out.
  harness().StepSeconds(1.0);
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(Plugin::firstShow);
  EXPECT_TRUE(Plugin::shown);
  // The default of -1 stands for no stored value, so anything else shows that the sequence
  // recorded its day.
  EXPECT_NE(engine::Prefs::GetInt(Plugin::NAME_LAST_STARTUP_DAY, -1), -1);
  EXPECT_TRUE(HasPluginLine("interstitialLoadedEvent"));
  EXPECT_FALSE(Plugin::isShowStartPopup()) << "the sequence has run";
}

}  // namespace
}  // namespace adstest
