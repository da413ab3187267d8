// The bridges that reach no native plug-in: their debug lines per platform, only in debug mode,
// and the desktop bridge's simulated answers; which bridge a run gets.

#include <fstream>
#include <functional>
#include <iterator>

#include "AdsFixture.hpp"
#include "ads/AndroidBridge.hpp"
#include "ads/MockBridge.hpp"
#include "engine/java/JavaVm.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Screen.hpp"

namespace adstest {
namespace {

using ZQEvents::INativeBridge;
using ZQEvents::NativeBridge;

TEST_F(AdsTest, EachPlatformWritesItsOwnLines) {
  // `bridge` is the name handed to MakeBridge, and `line` is the complete log line with its
  // prefix, if it has one.
  struct Case {
    const char* bridge;
    std::function<void(INativeBridge&)> call;
    std::string line;
  };
  // The wording differs between the platforms and is compared exactly. The StartGDPR lines lack
  // the "ZQEvents: " prefix, and the two internet lines of iOS don't name the platform.
  const Case cases[] = {
      {"Mock", [](INativeBridge& b) { b.ShowInterstitial(); },
       "ZQEvents: Call Mock. ShowInterstitial"},
      {"Mock", [](INativeBridge& b) { b.IsInterstitialReady(); },
       "ZQEvents: Call Mock. IsInterstitialReady: False"},
      {"Mock", [](INativeBridge& b) { b.AddAdListener("ZQEvents", "policy"); },
       "ZQEvents: Call Mock. AddAdListener. objectName: ZQEvents; bannerType: policy"},
      {"Mock", [](INativeBridge& b) { b.SetBannerVisible(false); },
       "ZQEvents: Call Mock. SetBannerVisible to False"},
      {"Mock", [](INativeBridge& b) { b.getCurrentInterstitialDelay(); },
       "ZQEvents: Call Mock. getCurrentInterstitialDelay: 60"},
      {"UWP", [](INativeBridge& b) { b.setInterstitialDelay(5); },
       "ZQEvents: Call UWP. setInterstitialDelay: False"},
      {"UWP", [](INativeBridge& b) { b.GetPrivacyUrl(); }, "ZQEvents: Call UWP. GetPrivacyURL"},
      {"UWP", [](INativeBridge& b) { b.StartGDPR(); }, "Call UWP. StartGDPR"},
      {"UWP", [](INativeBridge& b) { b.EnableCross("ZQEvents"); },
       "ZQEvents: Call UWP. EnableCross. objectName: ZQEvents"},
      {"macOS", [](INativeBridge& b) { b.IsPolicyShown(); },
       "ZQEvents: Call macOS. IsPolicyShown: False"},
      {"macOS", [](INativeBridge& b) { b.GetPrivacyUrl(); },
       "ZQEvents: Call macOS. GetPrivacyUrl: "},
      {"macOS", [](INativeBridge& b) { b.IsRewardedVideoReady(); },
       "ZQEvents: Call macOS. Bridge IsRewardedVideoReady: False"},
      {"macOS", [](INativeBridge& b) { b.IsCommercialReady(); },
       "ZQEvents: Call macOS. Bridge IsCommercialReady: False"},
      {"macOS", [](INativeBridge& b) { b.StartGDPR(); }, "Call macOS. StartGDPR"},
      {"iOS", [](INativeBridge& b) { b.IsAdDisabled(); },
       "ZQEvents: Call iOS. IsAdDisabled. result: False"},
      {"iOS", [](INativeBridge& b) { b.SetInterstitialListener("ZQEvents"); },
       "ZQEvents: Call iOS. SetInterstitialListener. objectName: ZQEvents; result: False"},
      {"iOS", [](INativeBridge& b) { b.setInterstitialDelay(1); },
       "ZQEvents: Call iOS. Bridge setInterstitialDelay. result: False"},
      {"iOS", [](INativeBridge& b) { b.IsRewardedVideoReady(); },
       "ZQEvents: Call iOS. Bridge IsRewardedVideoReady. result: False"},
      {"iOS", [](INativeBridge& b) { b.GetBannerHeight(); },
       "ZQEvents: Call iOS. GetBannerHeight. result: 0"},
      {"iOS", [](INativeBridge& b) { b.CheckInternetAccess("x"); },
       "ZQEvents: Call CheckInternetAccess"},
      {"iOS", [](INativeBridge& b) { b.StopInternetChecking(); },
       "ZQEvents: Call StopInternetChecking"},
      {"tvOS", [](INativeBridge& b) { b.setInterstitialDelay(1); },
       "ZQEvents: Call tvOS. Bridge setInterstitialDelay: False"},
      {"tvOS", [](INativeBridge& b) { b.IsRewardedVideoReady(); },
       "ZQEvents: Call tvOS. Bridge IsRewardedVideoReady: False"},
      {"tvOS", [](INativeBridge& b) { b.ShowRewardedVideo(); },
       "ZQEvents: Call tvOS. ShowRewardedVideo"},
  };
  for (const auto& c : cases) {
    // A new bridge for each case, so debug mode is off again at its first call.
    auto bridge = NativeBridge::MakeBridge(c.bridge);
    // Fatal, since the bridge is dereferenced below; an unknown name would give null.
    ASSERT_TRUE(bridge) << c.bridge;
    harness().ClearLog();
    // The same call is made twice, first with debug mode off, when it must write nothing, and then
    // with it on, when it must write this one line and no other.
    c.call(*bridge);
    EXPECT_TRUE(harness().LogLines().empty()) << c.line << ": nothing without debug mode";
    bridge->SetDebugMode(true);
    c.call(*bridge);
    EXPECT_EQ(harness().LogLines(), std::vector<std::string>{c.line});
  }
}

TEST_F(AdsTest, TheDesktopBridgeSimulatesAFewAnswers) {
  // Gives the screen a known size: the simulated banner is as wide as the screen, 640, while its
  // height is 100 and not 360.
  engine::Screen::SetSize(640, 360);
  ZQEvents::MockBridge mock;
  EXPECT_EQ(mock.GetBannerWidth(), 640);
  EXPECT_EQ(mock.GetBannerHeight(), 100);
  EXPECT_EQ(mock.getCurrentInterstitialDelay(), 60);
  EXPECT_FALSE(mock.SetInterstitialListener("ZQEvents"));
  EXPECT_FALSE(mock.IsAdDisabled());
  mock.DisableAd("ZQEvents");  // no plug-in loaded: nothing more happens
  // The simulated state changes within the call; no frame has to run first.
  EXPECT_TRUE(mock.IsAdDisabled());
  mock.EnableAd("ZQEvents");
  EXPECT_FALSE(mock.IsAdDisabled());
  // This and the last expectation go through the facade to the bridge that the run chose for
  // itself, not to the local `mock`.
  EXPECT_EQ(NativeBridge::GetSocialNetworks(),
            (std::vector<std::string>{"facebook", "vk", "twitter"}));
  EXPECT_EQ(ZQEvents::Ad::Banner::GetBannerWidth(), 640);
}

TEST_F(AdsTest, SocialNetworkAnswersOfAnyShape) {
  struct Answering : ZQEvents::MockBridge {
    std::string answer;
    std::string GetSocialNetworks() override { return answer; }
  };
  // Strings in an array lose their quotes and other elements keep their JSON text, so 1 becomes
  // "1" and the object stays {"b":2}. Text that doesn't parse, an object in place of an array, and
  // a string with the byte FF, which is not valid UTF-8, each give an empty list.
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"", {}},           {R"(["facebook","vk"])", {"facebook", "vk"}},
      {"[]", {}},         {R"(["a",1,null,{"b":2}])", {"a", "1", "null", R"({"b":2})"}},
      {"not json", {}},   {R"({"a":1})", {}},
      {"[\"\xFF\"]", {}},
  };
  for (const auto& [answer, expected] : cases) {
    auto bridge = std::make_unique<Answering>();
    // Set before the bridge is moved away; afterwards this pointer is empty.
    bridge->answer = answer;
    NativeBridge::UseBridge(std::move(bridge));
    EXPECT_EQ(NativeBridge::GetSocialNetworks(), expected) << answer;
  }
}

TEST_F(AdsTest, TheBridgeFollowsTheDevicePlatform) {
  engine::Application::SetPlatform(engine::RuntimePlatform::Android);
  // A dynamic_cast of a pointer gives null for a different type, so the test reads the real type
  // of the chosen bridge.
  EXPECT_NE(dynamic_cast<ZQEvents::AndroidBridge*>(&NativeBridge::nativeBridge()), nullptr);
  // Drops the bridge chosen for Android, so that the next access chooses again for the new
  // platform.
  NativeBridge::ResetStatics();
  engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
  EXPECT_NE(dynamic_cast<ZQEvents::MockBridge*>(&NativeBridge::nativeBridge()), nullptr);
  // An unknown name gives null and no default bridge. The line below shows that a known name is
  // also accepted in capitals.
  EXPECT_EQ(NativeBridge::MakeBridge("symbian"), nullptr);
  EXPECT_NE(NativeBridge::MakeBridge("ANDROID"), nullptr);
}

bool JvmLibraryMapped() {
  // On Linux this file lists what is mapped into the process, shared libraries included. If it
  // can't be opened the text is empty and the answer is false.
  std::ifstream maps("/proc/self/maps");
  // The extra parentheses around the first iterator keep the line from being read as a function
  // declaration.
  const std::string text((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
  return text.find("libjvm.so") != std::string::npos;
}

TEST_F(AdsTest, ADesktopRunOfThePluginNeverStartsAJvm) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, whatever this one did
  // The block runs in a child process that reports through its exit code: 0 only if the engine
  // hasn't started a JVM and the JVM's library isn't even mapped. The second condition also
  // catches a library that was loaded but not started. The 30 frames leave time for the answers to
  // the calls before the test is made.
  EXPECT_EXIT(
      {
        StartPlugin(true);
        ZQEvents::Ad::Interstitial::Show();
        ZQEvents::Ad::Banner::DisableAd();
        ZQEvents::Sharing::Share("vk", {{"text", "hi"}});
        ZQEvents::Policy::ShowPolicyContent();
        harness().Step(30);
        std::exit(!engine::java::JavaVm::IsStarted() && !JvmLibraryMapped() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace adstest
