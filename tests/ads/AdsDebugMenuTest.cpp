// The ads plug-in's debug menu pressed with the pointer, through the Android bridge and the Java
// stand-in of the native plug-in in the process's real JVM: what reaches Java for every leaf.

#include <algorithm>
#include <string>
#include <vector>

#include "AdsFixture.hpp"
#include "StandInCalls.hpp"
#include "ads/AdsDebugMenu.hpp"
#include "ads/AndroidBridge.hpp"
#include "engine/gui/DrawList.hpp"
#include "engine/java/JavaClass.hpp"
#include "support/MenuView.hpp"
#include "support/PressText.hpp"

namespace adstest {
namespace {

using engine::DrawKind;
using test_support::FolderLabels;
using ZQEvents::AndroidBridge;
using ZQEvents::NativeBridge;

// Every header the tests read is this text followed by the open folder's name, so the main folder
// reads "... Current Position: Main".
constexpr const char* kHead = "Custom Code Debug Menu\nPlugin: ZQ Events\nCurrent Position: ";

/// The stand-in's calls after the first `from`.
std::vector<std::string> JavaCallsSince(std::size_t from) {
  // A copy of the whole call list, cut from the front. `from` is clamped to the list's size, so a
  // list that has become shorter than the earlier count, for instance after a reset, gives an
  // empty result and not an erase past the end.
  auto calls = JavaCalls();
  calls.erase(calls.begin(), calls.begin() + static_cast<long>(std::min(from, calls.size())));
  return calls;
}

class AdsDebugMenuTest : public AdsTest {
 protected:
  // The base set-up comes first because it resets the bridge's statics; a bridge installed before
  // it would be lost. Debug mode goes on after the bridge is in place.
  void SetUp() override {
    AdsTest::SetUp();
    StandIn().CallStatic("reset");
    StandIn().CallStatic("setDelayMillis", 0);
    NativeBridge::UseBridge(std::make_unique<AndroidBridge>());
    NativeBridge::SetDebugMode(true);
  }
  void TearDown() override {
    StandIn().CallStatic("reset");
    AdsTest::TearDown();
  }

  /// A loaded plug-in showing its own menu (no host); the stand-in's calls of the load cleared.
  Plugin& StartWithMenu() {
    // Debug mode is needed for the one leaf that makes no Java call and is recognised by the
    // bridge's debug line.
    auto& plugin = StartPlugin(true);
    plugin.DebugMenu = true;
    // The menu appears only once a frame has run with DebugMenu set, and Press looks for its
    // labels on the screen.
    harness().Step();
    StandIn().CallStatic("reset");
    StandIn().CallStatic("setDelayMillis", 0);
    return plugin;
  }

  // The fatal assertion returns from this helper only. A label that isn't found fails the test,
  // but the caller goes on with its next line.
  void Press(const std::string& label) { ASSERT_TRUE(test_support::PressText(harness(), label)); }
  std::string Header() { return test_support::MenuHeader(harness()); }
};

TEST_F(AdsDebugMenuTest, TreeHasEveryLabelWithItsBlanksAndLineBreaks) {
  const auto menu = ZQEvents::AdsDebugMenu::Create();
  const auto& root = menu->mainMenuFolder;
  EXPECT_EQ(FolderLabels(root), (std::vector<std::string>{"Social API", "AD API"}));
  const auto& social = root->menuFolders[0];
  EXPECT_EQ(FolderLabels(social), (std::vector<std::string>{"Back", "FB API", "VK API"}));
  const auto& ad = root->menuFolders[1];
  EXPECT_EQ(FolderLabels(ad),
            (std::vector<std::string>{"Back", "Disable\nAds", "Enable\nCross", "Banner",
                                      "Interstitial", "Rewarded", "Inner InApp"}));
  // Labels are compared character for character, trailing blanks included: "Show " in Interstitial
  // and Rewarded ends in a blank, while "Show" in Inner InApp doesn't. The rows stand in the order
  // of the channel folders.
  const std::vector<std::vector<std::string>> channels = {
      {"Back", "Add\nListener ", "Remove\nListener ", "Get\nWidth", "Get\nHeight", "Show\nBanner",
       "Hide\nBanner"},
      {"Back", "Add\nListener ", "Remove\nListener ", "Is Ready", "Show ",
       "Time After\nInterstitial "},
      {"Back", "Add\nListener ", "Remove\nListener ", "Show ", "Is Ready"},
      {"Back", "Add\nListener ", "Remove\nListener ", "Show", "Buy", "Restore"},
  };
  // Entries 0 to 2 of the AD API folder are Back, Disable Ads and Enable Cross, so row i belongs
  // to entry 3 + i: row 0 is Banner and row 3 is Inner InApp at entry 6.
  for (std::size_t i = 0; i < channels.size(); ++i) {
    EXPECT_EQ(FolderLabels(ad->menuFolders[3 + i]), channels[i]) << ad->menuFolders[3 + i]->name;
  }
  // One shared Back.
  EXPECT_EQ(social->menuFolders[0], ad->menuFolders[0]);
  // Entry 6 is Inner InApp, so the sharing is tested one level deeper too. The entries themselves
  // are compared here, not their labels.
  EXPECT_EQ(ad->menuFolders[0], ad->menuFolders[6]->menuFolders[0]);
}

// Walks from the main folder to each leaf and compares what comes out at the far end. "Disable
// Ads" and the rewarded "Show " are not in the table, because what they send depends on the state
// of the ads; they have tests of their own below.
TEST_F(AdsDebugMenuTest, EveryLeafReachesTheNativeSide) {
  StartWithMenu();
  // Read after loading, since the Java calls carry this name and the expected texts are built from
  // it.
  const std::string object = Plugin::currentObjectName;
  struct Case {
    std::vector<std::string> path;
    std::string javaCall;  // the stand-in's last call; empty: the bridge's debug line instead
    std::string line;      // the bridge's debug line when there is no Java call
  };
  const std::vector<Case> cases = {
      {{"AD API", "Enable\nCross"}, "enableCross(" + object + ", onCrossClicked)", ""},
      {{"AD API", "Banner", "Add\nListener "}, "addAdListener(" + object + ", banner)", ""},
      {{"AD API", "Banner", "Remove\nListener "}, "removeAdListener(" + object + ", banner)", ""},
      {{"AD API", "Banner", "Get\nWidth"}, "getBannerWidth()", ""},
      {{"AD API", "Banner", "Get\nHeight"}, "getBannerHeight()", ""},
      {{"AD API", "Banner", "Show\nBanner"}, "setBannerVisible(true)", ""},
      {{"AD API", "Banner", "Hide\nBanner"}, "setBannerVisible(false)", ""},
      {{"AD API", "Interstitial", "Add\nListener "},
       "addAdListener(" + object + ", interstitial)",
       ""},
      {{"AD API", "Interstitial", "Remove\nListener "},
       "removeAdListener(" + object + ", interstitial)",
       ""},
      {{"AD API", "Interstitial", "Is Ready"}, "isInterstitialReady()", ""},
      {{"AD API", "Interstitial", "Show "}, "showInterstitial()", ""},
      {{"AD API", "Interstitial", "Time After\nInterstitial "}, "timeAfterInterstitial()", ""},
      {{"AD API", "Rewarded", "Add\nListener "},
       "addAdListener(" + object + ", rewardedVideo)",
       ""},
      {{"AD API", "Rewarded", "Remove\nListener "},
       "removeAdListener(" + object + ", rewardedVideo)",
       ""},
      {{"AD API", "Rewarded", "Is Ready"}, "isRewardedVideoReady()", ""},
      {{"AD API", "Inner InApp", "Add\nListener "},
       "addAdListener(" + object + ", innerInApp)",
       ""},
      {{"AD API", "Inner InApp", "Remove\nListener "},
       "removeAdListener(" + object + ", innerInApp)",
       ""},
      {{"AD API", "Inner InApp", "Show"}, "showInnerInApp()", ""},
      {{"AD API", "Inner InApp", "Buy"}, "buyInnerInApp()", ""},
      {{"AD API", "Inner InApp", "Restore"}, "", "Call Android. RestoreInnerInApp"},
  };
  for (const auto& c : cases) {
    // Names the leaf and its folder in a failure, such as "Buy in Inner InApp". It reads the last
    // label but one, so a path needs at least two labels.
    SCOPED_TRACE(c.path.back() + " in " + c.path[c.path.size() - 2]);
    // Closing and reopening puts the menu back at its main folder, wherever the previous case
    // ended. Without this the first label of the next path would be looked up in the wrong folder.
    Plugin::Instance->CloseDebugMenu();
    Plugin::Instance->DebugMenu = true;
    harness().Step();
    for (const auto& label : c.path) Press(label);
    if (!c.javaCall.empty()) {
      // The record isn't cleared between cases, so only the newest call counts.
      const auto calls = JavaCalls();
      ASSERT_FALSE(calls.empty());
      EXPECT_EQ(calls.back(), c.javaCall);
    } else {
      EXPECT_EQ(PluginLines().back(), c.line);
    }
  }
}

TEST_F(AdsDebugMenuTest, DisableAdsOnlyWhileAdsAreOn) {
  StartWithMenu();
  Press("AD API");
  Press("Disable\nAds");
  // Only the last call is compared, which leaves room for the state query that comes before the
  // request.
  EXPECT_EQ(JavaCalls().back(),
            "disableAd(" + Plugin::currentObjectName + ", AdDisabledMessageHandler)");
  harness().Step(2);
  const auto before = JavaCalls().size();
  Press("Disable\nAds");
  // The second press may ask for the state but must not go further: exactly one new call, and no
  // second disableAd.
  EXPECT_EQ(JavaCallsSince(before), std::vector<std::string>{"isAdDisabled()"})
      << "nothing is sent";
  EXPECT_EQ(PluginLines().back(), "Ad is already disabled");
}

TEST_F(AdsDebugMenuTest, RewardedShowOnlyWhenAVideoIsReady) {
  StartWithMenu();
  Press("AD API");
  Press("Rewarded");
  Press("Show ");
  // The reset in StartWithMenu has taken away the video loaded at start, so the query answers no
  // and showRewardedVideo must not follow. The list is compared as a whole to prove that.
  EXPECT_EQ(JavaCalls(), std::vector<std::string>{"isRewardedVideoReady()"});
  Press("Add\nListener ");
  harness().Step(2);  // the stand-in loads a video
  const auto before = JavaCalls().size();
  Press("Show ");
  EXPECT_EQ(JavaCallsSince(before),
            (std::vector<std::string>{"isRewardedVideoReady()", "showRewardedVideo()"}));
}

TEST_F(AdsDebugMenuTest, ProfileButtonsLogTheirProfiles) {
  StartWithMenu();
  Press("Social API");
  struct Case {
    const char* button;
    const char* profile;
  };
  // Each prefix runs up to the closing quote of the gender value, so a line is tied to one
  // profile. Both buttons are in the same folder, and pressing one leaves the menu there.
  for (const Case& c : {Case{"FB API", "json social: {\"gender\":\"male\""},
                        Case{"VK API", "json social: {\"gender\":\"female\""}}) {
    Press(c.button);
    bool found = false;
    // rfind with position 0 can match only at the start of the line, which makes it a prefix test.
    for (const auto& line : PluginLines()) found = found || line.rfind(c.profile, 0) == 0;
    EXPECT_TRUE(found) << c.button;
  }
  const auto lines = PluginLines();
  std::string fb, vk;
  for (const auto& line : lines) {
    // The quotes are part of the search text because "female" contains "male"; without them the
    // second profile would match here too and overwrite fb.
    if (line.find("\"male\"") != std::string::npos) fb = line;
    if (line.find("\"female\"") != std::string::npos) vk = line;
  }
  EXPECT_NE(fb.find("2000:10:02"), std::string::npos) << fb;
  EXPECT_NE(fb.find("single"), std::string::npos) << fb;
  EXPECT_NE(vk.find("1990:02:20"), std::string::npos) << vk;
  EXPECT_NE(vk.find("actively searching"), std::string::npos) << vk;
}

TEST_F(AdsDebugMenuTest, BackAndCloseDebugMenuNavigate) {
  auto& plugin = StartWithMenu();
  EXPECT_EQ(Header(), std::string(kHead) + "Main");
  Press("AD API");
  Press("Banner");
  EXPECT_EQ(Header(), std::string(kHead) + "Banner");
  // Back goes up one level and not to the top: from Banner to AD API.
  Press("Back");
  EXPECT_EQ(Header(), std::string(kHead) + "AD API");
  Press("Interstitial");
  // Closed while two levels deep, so that the reopening below can show that the position is
  // forgotten.
  plugin.CloseDebugMenu();
  EXPECT_FALSE(plugin.DebugMenu);
  // The draw list changes only when a frame runs, so the closed menu's boxes are gone only after
  // this step.
  harness().Step();
  EXPECT_TRUE(harness().DrawList().OfKind(DrawKind::Box).empty());
  plugin.DebugMenu = true;
  harness().Step();
  // The menu reopens at Main, not at Interstitial where it was closed.
  EXPECT_EQ(Header(), std::string(kHead) + "Main");
  Press("AD API");
  Press("Back");
  EXPECT_EQ(Header(), std::string(kHead) + "Main");
}

}  // namespace
}  // namespace adstest
