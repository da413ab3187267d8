// The Android bridge through the process's real JVM and the Java stand-in of the native plug-in
// (java/ads): what reaches Java, what its answers raise, and how Java failures are handled.

#include <httplib.h>

#include <chrono>
#include <functional>
#include <thread>

#include "AdsFixture.hpp"
#include "StandInCalls.hpp"
#include "ads/AndroidBridge.hpp"
#include "engine/java/JavaClass.hpp"

namespace adstest {
namespace {

using ZQEvents::Ad;
using ZQEvents::AndroidBridge;
using ZQEvents::NativeBridge;

// Frames until `condition` holds, for answers of the stand-in's own threads: bounded in real time.
bool StepUntilAnswered(engine::testing::Harness& harness, const std::function<bool()>& condition) {
  // A steady clock, so a change of the system time can neither cut the wait short nor stretch it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    // The frame comes before the test of the condition because answers are delivered by frames.
    // The condition is therefore never tested before at least one frame has run.
    harness.Step();
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

class AndroidBridgeTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    StandIn().CallStatic("reset");
    StandIn().CallStatic("setDelayMillis", 0);  // answers within the call, delivered next frame
    auto bridge = std::make_unique<AndroidBridge>();
    // The raw pointer is taken before the move, after which the local `bridge` is empty.
    bridge_ = bridge.get();
    NativeBridge::UseBridge(std::move(bridge));
    NativeBridge::SetDebugMode(true);
  }
  void TearDown() override {
    StandIn().CallStatic("reset");
    AdsTest::TearDown();
  }

  // Not owned: NativeBridge holds the bridge. It must not be used once a test has installed
  // another bridge in its place.
  AndroidBridge* bridge_ = nullptr;
};

TEST_F(AndroidBridgeTest, LoadingRegistersTheListenersAndTheAnswersComeBackAsEvents) {
  // Subscribed before the plug-in starts, so no early answer is missed. A Counter's subscription
  // captures its address, so it has to stay where it was built until the events have been raised.
  Counter interstitialReady(Ad::Interstitial::Ready);
  Counter rewardedReady(Ad::RewardedVideo::Ready);
  Counter policyReady(ZQEvents::Policy::Ready);
  StartPlugin(true);
  // The eight registrations in the order the plug-in makes them. The name they carry is
  // "ZQEvents", although the fixture created the object as "Ads Object".
  const std::vector<std::string> expected = {
      "addAdListener(ZQEvents, banner)",     "addAdListener(ZQEvents, interstitial)",
      "addAdListener(ZQEvents, video)",      "addAdListener(ZQEvents, rewardedVideo)",
      "addAdListener(ZQEvents, innerInApp)", "addAdListener(ZQEvents, sharing)",
      "addAdListener(ZQEvents, internet)",   "addAdListener(ZQEvents, policy)"};
  // The whole record is compared, so any other Java call during loading would fail here as well.
  EXPECT_EQ(JavaCalls(), expected);
  EXPECT_TRUE(HasPluginLine("TRYING TO ADD LISTENER"));
  EXPECT_TRUE(
      HasPluginLine("Call Android. AddAdListener. objectName: ZQEvents; bannerType: policy"));
  // The answers to the registrations are raised as events by a frame, not inside the Java call.
  // Each event must come exactly once; a repeated registration would show up as a count of 2.
  harness().Step();
  EXPECT_EQ(interstitialReady.count, 1);
  EXPECT_EQ(rewardedReady.count, 1);
  EXPECT_EQ(policyReady.count, 1);
}

TEST_F(AndroidBridgeTest, ShowingAdsRaisesImpressionCloseAndReward) {
  StartPlugin(true);
  // Delivers the answers to the registrations, after which the interstitial counts as ready.
  harness().Step();
  // One list for all the events, so that their order is tested along with their number.
  std::vector<std::string> raised;
  Ad::Interstitial::Impression.Subscribe([&] { raised.push_back("imp"); });
  Ad::Interstitial::Closed.Subscribe([&] { raised.push_back("closed"); });
  Ad::RewardedVideo::Success.Subscribe(
      [&](int r) { raised.push_back("reward " + std::to_string(r)); });
  Ad::InnerInApp::Success.Subscribe([&] { raised.push_back("inner success"); });
  EXPECT_TRUE(Ad::Interstitial::IsReady());
  Ad::Interstitial::Show();
  harness().Step();
  // One frame brings both events, the impression before the closing.
  EXPECT_EQ(raised, (std::vector<std::string>{"imp", "closed"}));
  Ad::RewardedVideo::Show();
  Ad::InnerInApp::Buy();
  harness().Step();
  EXPECT_EQ(raised, (std::vector<std::string>{"imp", "closed", "reward 5", "inner success"}));
  EXPECT_TRUE(HasPluginLine("Call Android. ShowInterstitial"));
  EXPECT_TRUE(HasPluginLine("Call Android. IsInterstitialReady: True"));
}

TEST_F(AndroidBridgeTest, EveryOperationCallsItsJavaMethodWithItsArgumentsAndLogsItsLine) {
  StartPlugin(true);
  // Loading has left listener calls in the record and ads ready. After the reset nothing is ready,
  // which is why the readiness queries in the table expect false.
  StandIn().CallStatic("reset");
  StandIn().CallStatic("setDelayMillis", 0);
  // An empty `line` means that no debug line is tested for the case, as for TimeAfterInterstitial;
  // it doesn't claim that none is written.
  struct Case {
    std::function<void()> call;
    std::string java;  // "" = no Java call
    std::string line;
  };
  const Case cases[] = {
      {[] { NativeBridge::NewSceneEvent(); }, "newScene()",
       "Call Android. NewScene. From: com.qrv.events.Event.newScene"},
      {[] { NativeBridge::PauseSceneEvent(); }, "pauseScene()", "Call Android. PauseSceneEvent"},
      {[] { NativeBridge::ResumeSceneEvent(); }, "resumeScene()", "Call Android. ResumeSceneEvent"},
      {[] { NativeBridge::ApplicationInactiveEvent(); }, "applicationInactive()",
       "Call Android. ApplicationInactiveEvent"},
      {[] { NativeBridge::RemoveAdListener("ZQEvents", "video"); },
       "removeAdListener(ZQEvents, video)",
       "Call Android. RemoveAdListener. objectName: ZQEvents; bannerType: video"},
      {[] { EXPECT_FALSE(NativeBridge::IsAdDisabled()); }, "isAdDisabled()",
       "Call Android. IsAdDisabled: False"},
      {[] { NativeBridge::EnableCross("ZQEvents"); }, "enableCross(ZQEvents, onCrossClicked)",
       "Call Android. EnableCross. objectName: ZQEvents"},
      {[] { NativeBridge::DisableAd("ZQEvents"); }, "disableAd(ZQEvents, AdDisabledMessageHandler)",
       "Call Android. DisableAd. objectName: ZQEvents"},
      {[] { NativeBridge::EnableAd("ZQEvents"); }, "enableAd(ZQEvents, AdEnabledMessageHandler)",
       "Call Android. EnableAd. objectName: ZQEvents"},
      {[] { NativeBridge::SetBannerVisible(true); }, "setBannerVisible(true)",
       "Call Android. SetBannerVisible to True"},
      {[] { EXPECT_TRUE(NativeBridge::SetInterstitialListener("ZQEvents")); },
       "setInterstitialListener(ZQEvents)",
       "Call Android. SetInterstitialListener. objectName: ZQEvents"},
      {[] { NativeBridge::RemoveInterstitialListener(); }, "removeInterstitialListener()",
       "Call Android. RemoveInterstitialListener"},
      {[] { EXPECT_TRUE(NativeBridge::setInterstitialDelay(45)); }, "setInterstitialDelay(45)",
       "Call Android. setInterstitialDelay: True"},
      {[] { EXPECT_EQ(NativeBridge::getCurrentInterstitialDelay(), 60); },
       "getCurrentInterstitialDelay()", "Call Android. getCurrentInterstitialDelay: 60"},
      {[] { NativeBridge::TimeAfterInterstitial(); }, "timeAfterInterstitial()", ""},
      {[] { EXPECT_FALSE(NativeBridge::IsPolicyReady()); }, "isPolicyReady()",
       "Call Android. IsPolicyReady: False"},
      {[] { EXPECT_EQ(NativeBridge::GetBannerWidth(), 320); }, "getBannerWidth()",
       "Call Android. GetBannerWidth"},
      {[] { EXPECT_EQ(NativeBridge::GetBannerHeight(), 50); }, "getBannerHeight()",
       "Call Android. GetBannerHeight"},
      {[] { EXPECT_EQ(NativeBridge::GetPrivacyUrl(), "https://policies.qrv.invalid/privacy"); },
       "getPrivacyUrl()", "Call Android. GetPrivacyUrl"},
      {[] { EXPECT_FALSE(NativeBridge::GetEulaUrl().empty()); }, "getEulaUrl()",
       "Call Android. GetEulaUrl"},
      {[] { EXPECT_FALSE(NativeBridge::GetTosUrl().empty()); }, "getTosUrl()",
       "Call Android. GetTosUrl"},
      {[] { EXPECT_FALSE(NativeBridge::GetRegisterText().empty()); }, "getRegisterText()",
       "Call Android. GetRegisterText"},
      {[] { NativeBridge::ShowPolicyContent(); }, "showPolicyContent()",
       "Call Android. ShowPolicyContent"},
      {[] { NativeBridge::ShowRegisterPolicyContent(); }, "showRegisterPolicyContent()",
       "Call Android. ShowRegisterPolicyContent"},
      {[] { NativeBridge::ShowInnerInApp(); }, "showInnerInApp()", "Call Android. ShowInnerInApp"},
      {[] { EXPECT_FALSE(NativeBridge::IsRewardedVideoReady()); }, "isRewardedVideoReady()",
       "Call Android. IsRewardedVideoReady: False"},
      {[] { EXPECT_FALSE(NativeBridge::IsCommercialReady()); }, "isCommercialInterstitialReady()",
       "Call Android. IS_COMMERCIAL_READY: False"},
      {[] {
         EXPECT_EQ(NativeBridge::GetSocialNetworks(),
                   (std::vector<std::string>{"facebook", "vk", "twitter"}));
       },
       "getSocialNetworks()", "Call Android. GetSocialNetworks"},
      {[] {
         // The fields reach Java in key order, link before text, although they are given the other
         // way round. The Cyrillic value shows that text beyond ASCII survives the way into Java
         // and back.
         NativeBridge::Share("vk", {{"text", "Привет"}, {"link", "x"}});
       },
       "share(vk, {link=x, text=Привет})", "Call Android. Share"},
      {[] { NativeBridge::Share("facebook", {}); }, "share(facebook, {})", "Call Android. Share"},
      {[] { NativeBridge::StartInternetChecking("http://127.0.0.1:1/", 30); },
       "startInternetChecking(http://127.0.0.1:1/, 30)", "Call Android. StartInternetChecking"},
      {[] { NativeBridge::StopInternetChecking(); }, "stopInternetChecking()",
       "Call Android. StopInternetChecking"},
      // No Java call: these are not backed by the Android native side.
      {[] { NativeBridge::OrientationChangeEvent(); }, "",
       "Call Android. OrientationChangeEvent. orientation: LandscapeLeft"},
      {[] { NativeBridge::RestoreInnerInApp(); }, "", "Call Android. RestoreInnerInApp"},
      {[] { EXPECT_FALSE(NativeBridge::IsBasePolicyAccepted()); }, "", ""},
      {[] { EXPECT_EQ(NativeBridge::GetPolicyError(), ""); }, "", ""},
  };
  for (const auto& c : cases) {
    // Keeps the cases independent: setInterstitialDelay(45) is followed by a case that still
    // expects a delay of 60.
    StandIn().CallStatic("reset");
    StandIn().CallStatic("setDelayMillis", 0);
    // Without this a line left by an earlier case could satisfy the test of the present one.
    harness().ClearLog();
    c.call();
    // Compares the full record, so a case fails on a second, unexpected call as well as on a
    // missing or wrong one.
    EXPECT_EQ(JavaCalls(),
              c.java.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.java})
        << c.line;
    if (!c.line.empty()) {
      EXPECT_TRUE(HasPluginLine(c.line)) << c.line;
    }
  }
  // The policy queries write to the engine's log without the plug-in's prefix.
  harness().ClearLog();
  NativeBridge::IsRegisterPolicyRevoked();
  NativeBridge::StartGDPR();
  EXPECT_TRUE(harness().LogContains("Call Android. IsRegisterPolicyRevoked"));
  EXPECT_TRUE(harness().LogContains("Call Android. StartGDPR"));
  // The two lines were found in the engine's log, so an empty list here proves that they lack the
  // plug-in's prefix.
  EXPECT_TRUE(PluginLines().empty());
}

TEST_F(AndroidBridgeTest, AThrowingJavaMethodIsLoggedAndGivesTheFailureValue) {
  StartPlugin(true);
  for (const char* method :
       {"isInterstitialReady", "setInterstitialListener", "getCurrentInterstitialDelay",
        "getPrivacyUrl", "getSocialNetworks", "share", "showInterstitial"}) {
    // Makes the named Java method throw from now on. Seven methods are armed, one for each of the
    // seven bridge calls below.
    StandIn().CallStatic("failOn", method, true);
  }
  // Drops what loading wrote, so the exceptions counted below belong to the seven calls alone.
  harness().ClearLog();
  EXPECT_FALSE(NativeBridge::IsInterstitialReady());
  EXPECT_FALSE(NativeBridge::SetInterstitialListener("ZQEvents"));
  EXPECT_EQ(NativeBridge::getCurrentInterstitialDelay(), 0);
  EXPECT_EQ(NativeBridge::GetPrivacyUrl(), "");
  EXPECT_TRUE(NativeBridge::GetSocialNetworks().empty());
  NativeBridge::Share("vk", {{"a", "b"}});
  NativeBridge::ShowInterstitial();
  const auto exceptions = LinesAt(engine::LogType::Exception);
  // One logged exception for each call, in call order, so entry 0 belongs to IsInterstitialReady.
  // The assertion is fatal because that entry is read next.
  ASSERT_EQ(exceptions.size(), 7u);
  EXPECT_EQ(exceptions[0],
            "engine::java::JavaException: java.lang.IllegalStateException: stand-in failure in "
            "isInterstitialReady");
  // The debug lines still follow, with the failure value.
  EXPECT_TRUE(HasPluginLine("Call Android. IsInterstitialReady: False"));
  EXPECT_TRUE(HasPluginLine("Call Android. Share"));
  // A throwing listener registration says so before the exception.
  StandIn().CallStatic("failOn", "addAdListener", true);
  // Drops the seven earlier exceptions, so that the single one expected at the end is that of the
  // registration.
  harness().ClearLog();
  NativeBridge::AddAdListener("ZQEvents", "banner");
  const auto lines = PluginLines();
  // Fatal, because the two entries are read by index. More lines may follow them.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "TRYING TO ADD LISTENER");
  EXPECT_EQ(lines[1], "EXCEPTION AT ADD LISTENER");
  EXPECT_EQ(LinesAt(engine::LogType::Exception).size(), 1u);
}

TEST_F(AndroidBridgeTest, AMissingJavaClassFailsEveryCallAndIsTriedAgain) {
  // Takes the place of the bridge from SetUp, so bridge_ is not used in this test.
  NativeBridge::UseBridge(std::make_unique<AndroidBridge>("com.qrv.events.Missing"));
  // The cast needs no check, as the bridge installed just above is an AndroidBridge.
  auto& bridge = static_cast<AndroidBridge&>(NativeBridge::nativeBridge());
  // SetUp switched debug mode on; it has to be off for the last expectation, that the exceptions
  // are all that is logged.
  NativeBridge::SetDebugMode(false);
  harness().ClearLog();
  EXPECT_FALSE(NativeBridge::IsAdDisabled());
  EXPECT_EQ(NativeBridge::GetBannerWidth(), 0);
  NativeBridge::NewSceneEvent();
  // Stays empty because the class was never bound, which is what makes the next call try again.
  EXPECT_FALSE(bridge.playerActivityContext.has_value());
  const auto exceptions = LinesAt(engine::LogType::Exception);
  ASSERT_EQ(exceptions.size(), 3u);  // each call tried to bind the class again
  // The last of the three is examined, to show that the repeated attempt fails for the same reason
  // as a first one would. The JVM names the class with slashes, and only this part of the message
  // is compared.
  EXPECT_NE(exceptions[2].find("java.lang.NoClassDefFoundError: com/qrv/events/Missing"),
            std::string::npos);
  // Nothing else is written without debug mode.
  EXPECT_TRUE(PluginLines().empty());
}

// The plug-in isn't started here, so no earlier call has bound the Java class.
TEST_F(AndroidBridgeTest, ShareBeforeAnyOtherCallOnlyWritesItsLine) {
  harness().ClearLog();
  NativeBridge::Share("vk", {{"text", "hi"}});
  // Unlike the calls in the test above, Share doesn't try to bind the class itself: the context
  // stays empty and no exception is logged.
  EXPECT_FALSE(bridge_->playerActivityContext.has_value());
  EXPECT_EQ(PluginLines(), (std::vector<std::string>{"Call Android. Share"}));
  EXPECT_TRUE(JavaCalls().empty());
}

TEST_F(AndroidBridgeTest, DisablingSharingPolicyAndInternetRoundTrips) {
  StartPlugin(true);
  harness().Step();
  std::vector<std::string> raised;
  // Records the progress flag as it stands while the event is raised. It must still be set then
  // and be cleared by the end, so the entry reads "disabled ok in progress" and the flag is tested
  // again further down.
  Ad::FinishDisableAd.Subscribe([&](bool ok) {
    raised.push_back(std::string("disabled ") + (ok ? "ok" : "failed") +
                     (Ad::disablingAdsIsInProgress ? " in progress" : ""));
  });
  ZQEvents::Sharing::Completed.Subscribe([&] { raised.push_back("shared"); });
  ZQEvents::Sharing::Error.Subscribe(
      [&](const std::string& e) { raised.push_back("share error " + e); });
  ZQEvents::Policy::Accepted.Subscribe(
      [&](const std::string& t) { raised.push_back("accepted " + t); });
  ZQEvents::Internet::Succeeded.Subscribe([&] { raised.push_back("online"); });
  ZQEvents::Internet::NotEstablished.Subscribe([&] { raised.push_back("offline"); });

  Ad::Banner::DisableAd();
  // Each request is followed by a frame of its own, so that the answers are raised one by one and
  // in the order of the requests.
  harness().Step();
  EXPECT_TRUE(Ad::Banner::IsAdDisabled());
  ZQEvents::Sharing::Share("vk", {{"text", "hi"}});
  harness().Step();
  ZQEvents::Sharing::Share("myspace", {});
  harness().Step();
  ZQEvents::Policy::ShowRegisterPolicyContent();
  harness().Step();
  EXPECT_EQ(raised,
            (std::vector<std::string>{"disabled ok in progress", "shared",
                                      "share error \"unknown network\"", "accepted register"}));
  EXPECT_FALSE(Ad::disablingAdsIsInProgress);

  // Reachability of a server this test runs on 127.0.0.1, then of a port nobody listens on.
  httplib::Server server;
  server.Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("ok", "text/plain");
  });
  // The system picks a free port, so the test can't collide with another program. Binding is
  // separate from listening, which makes the number known before the serving thread starts.
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });
  raised.clear();
  ZQEvents::Internet::CheckInternetAccess("http://127.0.0.1:" + std::to_string(port) + "/");
  // The answer comes from another thread after a real request, so one frame isn't enough. The
  // expectation is deliberately not fatal: leaving the test here would destroy a thread that is
  // still joinable and end the process.
  EXPECT_TRUE(StepUntilAnswered(harness(), [&] { return !raised.empty(); }));
  // listen_after_bind returns only once the server is stopped, so the stop has to come before the
  // join.
  server.stop();
  serving.join();
  // The same address again, now with nothing listening on it.
  ZQEvents::Internet::CheckInternetAccess("http://127.0.0.1:" + std::to_string(port) + "/");
  // "online" is still in the list, so the second answer makes the size 2.
  EXPECT_TRUE(StepUntilAnswered(harness(), [&] { return raised.size() == 2; }));
  EXPECT_EQ(raised, (std::vector<std::string>{"online", "offline"}));
}

}  // namespace
}  // namespace adstest
