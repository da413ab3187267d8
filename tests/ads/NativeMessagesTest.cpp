// The native side's answer messages, sent to the plug-in's object by name and delivered in the
// frame: which facade event each raises, the handled lines, and what bad messages do.

#include <functional>

#include "AdsFixture.hpp"
#include "ads/MockBridge.hpp"
#include "engine/core/SceneMessages.hpp"

namespace adstest {
namespace {

using ZQEvents::Ad;
using ZQEvents::Internet;
using ZQEvents::Policy;
using ZQEvents::Sharing;

// Every facade event, recorded by name (with its argument) in the order raised.
struct Recorder {
  std::vector<std::string> raised;
  // The handlers capture `this`, so the facade events must be reset before a Recorder is
  // destroyed. A Recorder must not be copied or moved while it is subscribed, since the handlers
  // would still write to the old object.
  Recorder() {
    Watch(Ad::Unknown, "Ad.Unknown");
    Watch(Ad::Interstitial::Ready, "Interstitial.Ready");
    Watch(Ad::Interstitial::CommercialReady, "Interstitial.CommercialReady");
    Watch(Ad::Interstitial::Impression, "Interstitial.Impression");
    Watch(Ad::Interstitial::Closed, "Interstitial.Closed");
    Watch(Ad::Interstitial::Unknown, "Interstitial.Unknown");
    Watch(Ad::RewardedVideo::Ready, "RewardedVideo.Ready");
    Watch(Ad::RewardedVideo::Impression, "RewardedVideo.Impression");
    Watch(Ad::RewardedVideo::Closed, "RewardedVideo.Closed");
    Watch(Ad::RewardedVideo::Unknown, "RewardedVideo.Unknown");
    // This event carries an int, which Watch cannot take, so the reward is appended to the name: a
    // reward of 5 is recorded as "RewardedVideo.Success 5".
    Ad::RewardedVideo::Success.Subscribe([this](int reward) {
      raised.push_back("RewardedVideo.Success " + std::to_string(reward));
    });
    Watch(Ad::InnerInApp::Impression, "InnerInApp.Impression");
    Watch(Ad::InnerInApp::Success, "InnerInApp.Success");
    Watch(Ad::InnerInApp::Failed, "InnerInApp.Failed");
    Watch(Ad::InnerInApp::Closed, "InnerInApp.Closed");
    Watch(Ad::InnerInApp::Unknown, "InnerInApp.Unknown");
    Watch(Policy::Ready, "Policy.Ready");
    Watch(Policy::Shown, "Policy.Shown");
    Watch(Policy::Unknown, "Policy.Unknown");
    // The four events that carry text share one type, so pointers to them fit in one list. The
    // names end in a space because the text is appended directly; empty text therefore leaves a
    // trailing space, as in "Policy.Accepted ".
    for (auto [event, name] : {std::pair{&Policy::Error, "Policy.Error "},
                               std::pair{&Policy::Accepted, "Policy.Accepted "},
                               std::pair{&Policy::Revoked, "Policy.Revoked "},
                               std::pair{&Sharing::Error, "Sharing.Error "}}) {
      // The init-capture gives each handler its own string, which it needs because the loop
      // variables are gone by the time the event is raised.
      event->Subscribe([this, name = std::string(name)](const std::string& text) {
        raised.push_back(name + text);
      });
    }
    Watch(Sharing::Completed, "Sharing.Completed");
    Watch(Sharing::Canceled, "Sharing.Canceled");
    Watch(Internet::Succeeded, "Internet.Succeeded");
    Watch(Internet::NotEstablished, "Internet.NotEstablished");
    Watch(Ad::CrossClicked, "Ad.CrossClicked");
    Ad::FinishDisableAd.Subscribe([this](bool ok) {
      raised.push_back(std::string("Ad.FinishDisableAd ") + (ok ? "true" : "false"));
    });
    Ad::FinishEnableAd.Subscribe([this](bool ok) {
      raised.push_back(std::string("Ad.FinishEnableAd ") + (ok ? "true" : "false"));
    });
  }
  void Watch(engine::Event<>& event, std::string name) {
    event.Subscribe([this, name] { raised.push_back(name); });
  }
};

struct Case {
  const char* entry;
  std::string message;
  std::vector<std::string> raised;  // facade events, in order
  std::string line;                 // a plug-in line it must write ("" = none expected)
};

class NativeMessagesTest : public AdsTest {
 protected:
  // The base SetUp must come first, as the plug-in is started in the fixture it prepares. Debug
  // mode is switched on because the handled lines are not written without it.
  void SetUp() override {
    AdsTest::SetUp();
    StartPlugin().DebugMode = true;
  }

  // Runs every case with a new Recorder and an emptied log, so neither an event nor a line from an
  // earlier case can satisfy a later one. Send alone is not enough: the frame after it delivers
  // the message.
  void Check(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
      Recorder recorder;
      harness().ClearLog();
      engine::SceneMessages::Send("ZQEvents", c.entry, c.message);
      harness().Step();
      // The full list is compared, so a message that raises the right event plus another one fails
      // too.
      EXPECT_EQ(recorder.raised, c.raised) << c.entry << " " << c.message;
      // An empty `line` leaves the log unchecked; it does not prove that nothing was written.
      if (!c.line.empty()) {
        EXPECT_TRUE(HasPluginLine(c.line)) << c.entry << " " << c.message;
      }
      // Drops the handlers while the Recorder they point to is still alive; it goes out of scope
      // at the end of this pass.
      ResetFacadeEvents();
    }
  }

  // Clears the four facades but leaves the plug-in itself running, so the next message still finds
  // a loaded receiver.
  static void ResetFacadeEvents() {
    Ad::ResetStatics();
    Policy::ResetStatics();
    Internet::ResetStatics();
    Sharing::ResetStatics();
  }
};

// There are two levels of fallback. A known channel with an unknown or missing event raises that
// channel's Unknown, so "READY" gives Interstitial.Unknown. A channel that is missing, not a
// string or spelled differently raises Ad.Unknown, so "Interstitial" does so even with a valid
// event.
TEST_F(NativeMessagesTest, AdEventsByChannelAndEventExactAndCaseSensitive) {
  const auto ad = [](const char* channel, const char* event) {
    return std::string(R"({"bannerType":")") + channel + R"(","event":")" + event + R"("})";
  };
  Check({
      {"onAdEvent",
       ad("interstitial", "ready"),
       {"Interstitial.Ready"},
       "Interstitial ready event handled"},
      {"onAdEvent",
       ad("interstitial", "commercialReady"),
       {"Interstitial.CommercialReady"},
       "Interstitial commercial ready event handled"},
      {"onAdEvent",
       ad("interstitial", "imp"),
       {"Interstitial.Impression"},
       "Interstitial impression event handled"},
      {"onAdEvent",
       ad("interstitial", "closed"),
       {"Interstitial.Closed"},
       "Interstitial closed event handled"},
      {"onAdEvent", ad("interstitial", "READY"), {"Interstitial.Unknown"}, ""},
      {"onAdEvent", R"({"bannerType":"interstitial"})", {"Interstitial.Unknown"}, ""},
      {"onAdEvent",
       ad("rewardedVideo", "ready"),
       {"RewardedVideo.Ready"},
       "Rewarded video ready event handled"},
      {"onAdEvent",
       ad("rewardedVideo", "imp"),
       {"RewardedVideo.Impression"},
       "Rewarded video impression event handled"},
      {"onAdEvent",
       ad("rewardedVideo", "closed"),
       {"RewardedVideo.Closed"},
       "Rewarded video closed event handled"},
      {"onAdEvent",
       ad("rewardedVideo", "success"),
       {"RewardedVideo.Success 0"},
       "Rewarded video success event handled with value: 0"},
      {"onAdEvent", ad("rewardedVideo", "Success"), {"RewardedVideo.Unknown"}, ""},
      {"onAdEvent",
       ad("innerInApp", "imp"),
       {"InnerInApp.Impression"},
       "Inner InApp impression event handled"},
      {"onAdEvent",
       ad("innerInApp", "closed"),
       {"InnerInApp.Closed"},
       "Inner InApp closed event handled"},
      {"onAdEvent",
       ad("innerInApp", "success"),
       {"InnerInApp.Success"},
       "Inner InApp success event handled"},
      {"onAdEvent",
       ad("innerInApp", "failed"),
       {"InnerInApp.Failed"},
       "Inner InApp failed event handled"},
      {"onAdEvent", ad("innerInApp", "ready"), {"InnerInApp.Unknown"}, ""},
      {"onAdEvent", ad("banner", "ready"), {"Ad.Unknown"}, ""},
      {"onAdEvent", ad("Interstitial", "ready"), {"Ad.Unknown"}, ""},
      {"onAdEvent", R"({"event":"ready"})", {"Ad.Unknown"}, ""},
      {"onAdEvent", R"({"bannerType":7,"event":"ready"})", {"Ad.Unknown"}, ""},
  });
}

TEST_F(NativeMessagesTest, RewardsAreRoundedHalfToEvenAndBadOnesGiveZero) {
  // The reward is pasted in as raw JSON, so the caller decides its type: 5 becomes a number, while
  // "7" with its quotes becomes a string.
  const auto success = [](const std::string& reward) {
    return R"({"bannerType":"rewardedVideo","event":"success","data":{"reward":)" + reward + "}}";
  };
  // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2, while 2.51 is
  // past the half and gives 3. Numeric strings are read too, with spaces around them ignored. The
  // last two rows are the limits of a 32-bit int.
  const std::pair<std::string, int> rewards[] = {
      {"5", 5},
      {"10", 10},
      {"2.5", 2},
      {"3.5", 4},
      {"-2.5", -2},
      {"2.51", 3},
      {"\"7\"", 7},
      {"\" 4.5 \"", 4},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483648LL},
  };
  for (const auto& [reward, expected] : rewards) {
    int got = -1;
    // The handler refers to a local of this pass, so it has to be unsubscribed by its token before
    // the pass ends.
    const auto token = Ad::RewardedVideo::Success.Subscribe([&](int r) { got = r; });
    engine::SceneMessages::Send("ZQEvents", "onAdEvent", success(reward));
    harness().Step();
    EXPECT_EQ(got, expected) << reward;
    Ad::RewardedVideo::Success.Unsubscribe(token);
  }
  // Unreadable rewards: logged at error level with the message and the fault, success with 0.
  for (const std::string& bad : {std::string("\"five\""), std::string("2147483648"),
                                 std::string("1e300"), std::string("null"), std::string("[]")}) {
    // Starting from -1 tells a success event with reward 0 apart from no event at all. 2147483648
    // is one above the largest int and has to end up here, not wrap to a negative reward.
    int got = -1;
    harness().ClearLog();
    const auto token = Ad::RewardedVideo::Success.Subscribe([&](int r) { got = r; });
    engine::SceneMessages::Send("ZQEvents", "onAdEvent", success(bad));
    harness().Step();
    EXPECT_EQ(got, 0) << bad;
    const auto errors = LinesAt(engine::LogType::Error);
    // The assertion guards errors[0] below. Only the start of that line is compared, up to the
    // newline after the message, so the wording of the fault that follows is left open.
    ASSERT_EQ(errors.size(), 1u) << bad;
    EXPECT_EQ(errors[0].rfind("ZQEvents: Error Parse Event. json : " + success(bad) + "\n", 0), 0u)
        << errors[0];
    Ad::RewardedVideo::Success.Unsubscribe(token);
  }
  int got = -1;
  Ad::RewardedVideo::Success.Subscribe([&](int r) { got = r; });
  engine::SceneMessages::Send("ZQEvents", "onAdEvent",
                              R"({"bannerType":"rewardedVideo","event":"success"})");
  harness().Step();
  EXPECT_EQ(got, 0) << "no data at all";
}

// The type is handed on as plain text, spaces and case included, and a missing one becomes an
// empty string. An event that is unknown, missing or differently cased raises nothing, not even
// Policy.Unknown, which the Recorder watches.
TEST_F(NativeMessagesTest, PolicyEventsPassTheirTypeOnAndIgnoreTheRest) {
  Check({
      {"onPolicyHandler", R"({"event":"ready"})", {"Policy.Ready"}, "Policy ready event handled"},
      {"onPolicyHandler",
       R"({"event":"shown","type":"base"})",
       {"Policy.Shown"},
       "Policy shown event handled"},
      {"onPolicyHandler",
       R"({"event":"error","type":"register"})",
       {"Policy.Error register"},
       "Policy error event handled: register"},
      {"onPolicyHandler",
       R"({"event":"accepted","type":"Base Policy"})",
       {"Policy.Accepted Base Policy"},
       "Policy accepted event handled: Base Policy"},
      {"onPolicyHandler",
       R"({"event":"revoked","type":"register"})",
       {"Policy.Revoked register"},
       "Policy revoked event handled: register"},
      {"onPolicyHandler", R"({"event":"accepted"})", {"Policy.Accepted "}, ""},
      {"onPolicyHandler", R"({"event":"Accepted","type":"base"})", {}, ""},
      {"onPolicyHandler", R"({"event":"forgotten","type":"base"})", {}, ""},
      {"onPolicyHandler", R"({"type":"base"})", {}, ""},
  });
}

// errorText is passed on as JSON source, not as its decoded value: a string keeps its quotes and
// escapes, 42 stays 42 and a missing field reads null. A result that is not one of the exact
// strings raises nothing, and neither does an array in place of the object.
TEST_F(NativeMessagesTest, ShareResultsAreReadInTheirJsonTextForm) {
  Check({
      {"onShareHandler", R"({"network":"vk","result":"complete"})", {"Sharing.Completed"}, ""},
      {"onShareHandler", R"({"network":"vk","result":"canceled"})", {"Sharing.Canceled"}, ""},
      {"onShareHandler", R"({"network":"vk","result":"error"})", {"Sharing.Error null"}, ""},
      {"onShareHandler",
       R"({"result":"error","errorText":"no \"app\""})",
       {R"(Sharing.Error "no \"app\"")"},
       ""},
      {"onShareHandler", R"({"result":"error","errorText":42})", {"Sharing.Error 42"}, ""},
      {"onShareHandler", R"({"result":"Complete"})", {}, ""},
      {"onShareHandler", R"({"result":true})", {}, ""},
      {"onShareHandler", R"({"network":"vk"})", {}, ""},
      {"onShareHandler", R"(["complete"])", {}, ""},
  });
}

// These messages are plain text, not JSON. The internet answer must be exactly "true", so "True"
// counts as no connection. The ad switch results ignore case but not spaces: "SUCCESS" is a
// success and " success" a failure. Other texts report false instead of being dropped.
TEST_F(NativeMessagesTest, InternetCrossAndAdSwitchResults) {
  Check({
      {"onInternetConnection", "true", {"Internet.Succeeded"}, ""},
      {"onInternetConnection", "True", {"Internet.NotEstablished"}, ""},
      {"onInternetConnection", "", {"Internet.NotEstablished"}, ""},
      {"onCrossClicked", "", {"Ad.CrossClicked"}, "Cross clicked event handled"},
      {"AdDisabledMessageHandler",
       "success",
       {"Ad.FinishDisableAd true"},
       "Disable Ads event handled with message: success"},
      {"AdDisabledMessageHandler",
       "SUCCESS",
       {"Ad.FinishDisableAd true"},
       "Disable Ads event handled with message: SUCCESS"},
      {"AdDisabledMessageHandler", "failed", {"Ad.FinishDisableAd false"}, ""},
      {"AdDisabledMessageHandler", " success", {"Ad.FinishDisableAd false"}, ""},
      {"AdEnabledMessageHandler",
       "Success",
       {"Ad.FinishEnableAd true"},
       "Enable Ads event handled with message: Success"},
      {"AdEnabledMessageHandler", "", {"Ad.FinishEnableAd false"}, ""},
  });
}

TEST_F(NativeMessagesTest, BadMessagesOfEveryKindNeverRaiseAWrongEvent) {
  // The explicit length is needed because a C string would end at the NUL. Its 28 characters run
  // up to and including the NUL, so the closing quote and brace are cut off. The run of 100000
  // open brackets tests that very deep nesting is rejected without exhausting the stack.
  const std::string bad[] = {"",         "{",
                             "not json", "[1,2]",
                             "\"text\"", "null",
                             "{\"a\":}", std::string("{\"bannerType\":\"interstitial\0\"}", 28),
                             "\xFF\xFE", std::string(100000, '[')};
  for (const auto& message : bad) {
    Recorder recorder;
    harness().ClearLog();
    for (const char* entry :
         {"onAdEvent", "onPolicyHandler", "onShareHandler", "CheckStatusPolicy"}) {
      engine::SceneMessages::Send("ZQEvents", entry, message);
    }
    // One frame delivers all four messages, so the Recorder sees their combined effect.
    harness().Step();
    // Only the ad channel has a fallback event; the others raise nothing.
    EXPECT_EQ(recorder.raised, (std::vector<std::string>{"Ad.Unknown"})) << message.substr(0, 40);
    // Two spellings of the error line exist, with and without a space before the colon, and both
    // must appear for every bad message. The failure text is cut to 40 characters to keep the
    // longest message out of the report.
    EXPECT_TRUE(HasPluginLine("Error Parse Event. json : " + message)) << message.substr(0, 40);
    EXPECT_TRUE(HasPluginLine("Error Parse Event. json: " + message)) << message.substr(0, 40);
    ResetFacadeEvents();
  }
  // The parse errors are written whatever the debug mode.
  Plugin::Instance->DebugMode = false;
  harness().ClearLog();
  engine::SceneMessages::Send("ZQEvents", "onAdEvent", "{");
  harness().Step();
  EXPECT_TRUE(HasPluginLine("Error Parse Event. json : {"));
}

TEST_F(NativeMessagesTest, HandledLinesOnlyInDebugMode) {
  // Undoes what SetUp switched on. The event is still handled, but neither it nor the ad switch
  // may write a line, unlike a parse error, which is written in either mode.
  Plugin::Instance->DebugMode = false;
  harness().ClearLog();
  engine::SceneMessages::Send("ZQEvents", "onAdEvent",
                              R"({"bannerType":"interstitial","event":"ready"})");
  engine::SceneMessages::Send("ZQEvents", "AdDisabledMessageHandler", "success");
  harness().Step();
  EXPECT_TRUE(PluginLines().empty());
}

TEST_F(NativeMessagesTest, CheckStatusPolicyReannouncesWhatTheBridgeReports) {
  // The desktop bridge reports no decision, so nothing is raised (as on Android).
  Check({{"CheckStatusPolicy", R"({"type":"base"})", {}, ""}});
  // A bridge that reports every decision: accepted, revoked, accepted again, with the text form.
  struct Deciding : ZQEvents::MockBridge {
    // Three answers are true, and one message therefore raises three events, in the order the
    // cases below list them.
    bool IsBasePolicyAccepted() override { return true; }
    bool IsRegisterPolicyRevoked() override { return true; }
    bool IsRegisterPolicyAccepted() override { return true; }
  };
  // The bridge is handed over for the rest of the test. Check resets the facades between cases but
  // not the bridge, so both cases get these answers.
  ZQEvents::NativeBridge::UseBridge(std::make_unique<Deciding>());
  // The type arrives here in JSON text form, quoted when it is a string and null when it is
  // missing, whereas the policy handler's own events carry it without quotes. The same type goes
  // with all three events, whichever policy the answer was about.
  Check({{"CheckStatusPolicy",
          R"({"type":"base"})",
          {"Policy.Accepted \"base\"", "Policy.Revoked \"base\"", "Policy.Accepted \"base\""},
          ""},
         {"CheckStatusPolicy",
          "{}",
          {"Policy.Accepted null", "Policy.Revoked null", "Policy.Accepted null"},
          ""}});
}

}  // namespace
}  // namespace adstest
