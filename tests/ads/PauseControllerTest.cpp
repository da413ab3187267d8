// The pause controller on the engine's real time scale and global audio pause, fed by the
// interstitial and inner in-app events as the native side's messages raise them.

#include "AdsFixture.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/core/SceneMessages.hpp"
#include "engine/core/Time.hpp"

namespace adstest {
namespace {

using engine::AudioListener;
using engine::Time;
using ZQEvents::PauseController;

// Sends ad events as JSON messages to the ZQEvents object and checks what they do to the engine's
// time scale and audio pause. SetUp adds the plug-in with AutoPause on and runs frames until
// Plugin::isInit, so the tests begin with a started plug-in. Native sends one message and then
// runs one frame, so the checks after it see the state that frame left. The controller keeps its
// state in statics, which is why the table test resets them between cases.
class PauseControllerTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    AddPlugin().AutoPause = true;
    ASSERT_TRUE(harness().StepUntil([] { return Plugin::isInit; }, 30));
  }
  void Native(const char* bannerType, const char* event) {
    engine::SceneMessages::Send(
        "ZQEvents", "onAdEvent",
        std::string(R"({"bannerType":")") + bannerType + R"(","event":")" + event + R"("})");
    harness().Step();
  }
};

TEST_F(PauseControllerTest, AnInterstitialFreezesTimeAndAudioUntilItCloses) {
  // A scale other than 1 shows that the close brings back the stored value: a plain reset to 1
  // would fail the 0.5 check below.
  Time::SetTimeScale(0.5f);
  Native("interstitial", "imp");
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(AudioListener::pause());
  EXPECT_TRUE(PauseController::needToPause);
  // The freeze has to hold over later frames, not just in the one that handled the impression.
  harness().Step(5);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  Native("interstitial", "closed");
  EXPECT_EQ(Time::timeScale(), 0.5f);
  EXPECT_FALSE(AudioListener::pause());
  EXPECT_FALSE(PauseController::needToPause);
}

TEST_F(PauseControllerTest, TheCasesOfImpressionsAndCloses) {
  struct Case {
    const char* what;
    float timeScale;
    bool audioPausedBefore;
    std::vector<std::pair<const char*, const char*>> events;
    float timeScaleAfter;
    bool audioPausedAfter;
  };
  const Case cases[] = {
      {"two impressions, one close: the first stored scale comes back",
       0.8f,
       false,
       {{"interstitial", "imp"}, {"interstitial", "imp"}, {"interstitial", "closed"}},
       0.8f,
       false},
      {"a close without an impression: the stored scale (1 at start)",
       0.3f,
       false,
       {{"interstitial", "closed"}},
       1.0f,
       false},
      {"audio paused by the game before: unpaused after",
       1.0f,
       true,
       {{"interstitial", "imp"}, {"interstitial", "closed"}},
       1.0f,
       false},
      {"inner in-app: impression, then success",
       0.7f,
       false,
       {{"innerInApp", "imp"}, {"innerInApp", "success"}},
       0.7f,
       false},
      {"inner in-app: impression, then close",
       0.6f,
       false,
       {{"innerInApp", "imp"}, {"innerInApp", "closed"}},
       0.6f,
       false},
      {"a rewarded video changes nothing",
       0.9f,
       false,
       {{"rewardedVideo", "imp"}, {"rewardedVideo", "closed"}},
       0.9f,
       false},
      {"an impression alone stays paused", 0.9f, false, {{"innerInApp", "imp"}}, 0.0f, true},
  };
  for (const auto& c : cases) {
    // Without this reset a case would inherit the stored scale of the one before: the second case
    // expects 1, but the first has stored 0.8.
    PauseController::ResetStatics();
    Time::SetTimeScale(c.timeScale);
    AudioListener::SetPause(c.audioPausedBefore);
    for (const auto& [bannerType, event] : c.events) Native(bannerType, event);
    EXPECT_FLOAT_EQ(Time::timeScale(), c.timeScaleAfter) << c.what;
    EXPECT_EQ(AudioListener::pause(), c.audioPausedAfter) << c.what;
  }
}

TEST_F(PauseControllerTest, ASceneLoadedWhilePausedIsFrozenAgainOnTheNextFrame) {
  Native("interstitial", "imp");
  harness().LoadScene(1);
  Time::SetTimeScale(1);  // what a scene's own start-up might do
  harness().Step(2);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_EQ(engine::Scenes::GetActiveScene().name, "LevelA");
  Native("interstitial", "closed");
  EXPECT_EQ(Time::timeScale(), 1.0f);
  harness().Step(3);  // the pause-keeping tasks have ended
  // Checked again after three frames because a task still running would set the scale back to 0,
  // as happened to the 1 set after the scene load.
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(PauseControllerTest, APauseReachesTheNativeSideAsPauseAndResumeScene) {
  // The two lines looked for at the end are debug lines of the bridge, so debug mode goes on
  // before the first event.
  ZQEvents::NativeBridge::SetDebugMode(true);
  Native("interstitial", "imp");
  harness().Step();
  Native("interstitial", "closed");
  harness().Step();
  EXPECT_TRUE(HasPluginLine("Call Mock. PauseSceneEvent"));
  EXPECT_TRUE(HasPluginLine("Call Mock. ResumeSceneEvent"));
}

}  // namespace
}  // namespace adstest
