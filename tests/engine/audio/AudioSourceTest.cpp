/*
 * Steps audio sources through simulated frames and checks their playback clock, their pausing and
 * enabling, the life of one-shot objects, the device's mix and the loading of clips. The fixture
 * tests start a source, step the harness by whole 0.02 s frames and then read isPlaying() and
 * time(), so each expected position is a frame count times 0.02. GoogleTest builds a new fixture,
 * and with it a new harness, for each of them. The last test makes its own harness instead,
 * because it needs the generated resource folder rather than constant tones.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/assets/Resources.hpp"
#include "engine/audio/AudioDevice.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/testing/Harness.hpp"

namespace engine {
namespace {

// A clip of `seconds` of a constant level, at 1000 Hz so lengths are exact.
AudioClipPtr Clip(double seconds, float level = 0.5f) {
  // One channel at 1000 Hz gives one sample per millisecond, so 0.5 s is 500 samples. The cast
  // drops any fraction of a sample.
  return std::make_shared<AudioClip>(
      "tone", 1, 1000, std::vector<float>(static_cast<std::size_t>(seconds * 1000), level));
}

// Frames of 1/50 s, so clip lengths land on frame boundaries.
class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() : harness(Options()) {}
  // Static because it is called in the constructor's initializer list to build the harness, before
  // the fixture is complete.
  static testing::HarnessOptions Options() {
    testing::HarnessOptions options;
    options.frameSeconds = 0.02;
    return options;
  }
  AudioSource* MakeSource(AudioClipPtr clip) {
    auto* source = SceneObject::Create("Speaker")->AddComponent<AudioSource>();
    source->clip = std::move(clip);
    return source;
  }
  testing::Harness harness;
};

TEST_F(AudioSourceTest, ANonLoopingSourceStopsWhenItsClipHasPassed) {
  auto* source = MakeSource(Clip(0.5));
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  // 0.48 s is 24 frames, one short of the 25 that play 0.5 s. The next single step ends the clip,
  // and the position then reads 0, not 0.5.
  harness.StepSeconds(0.48);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.48, 1e-4);
  harness.Step();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.0f);
}

TEST_F(AudioSourceTest, PlaybackFollowsRealTimeNotTheTimeScale) {
  auto* source = MakeSource(Clip(0.2));
  // With the scale at 0 scaled time stands still, so the clip can only end if the source counts
  // unscaled time.
  Time::SetTimeScale(0);
  source->Play();
  harness.StepSeconds(0.2);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, ALoopingSourceKeepsPlayingAndWraps) {
  auto* source = MakeSource(Clip(0.1));
  source->loop = true;
  source->Play();
  // 17 frames make 0.34 s: three full passes of 0.1 s and 0.04 s into the fourth.
  harness.StepSeconds(0.34);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.04, 1e-4);
  source->Stop();
  harness.Step();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PitchScalesTheClockAndMuteDoesNot) {
  auto* fast = MakeSource(Clip(0.4));
  fast->pitch = 2;
  auto* muted = MakeSource(Clip(0.4));
  muted->mute = true;
  fast->Play();
  muted->Play();
  // At pitch 2 the 0.4 s clip is used up after 0.2 s, while the muted one is just halfway.
  harness.StepSeconds(0.2);
  EXPECT_FALSE(fast->isPlaying());
  EXPECT_TRUE(muted->isPlaying());
  EXPECT_NEAR(muted->time(), 0.2, 1e-4);
}

TEST_F(AudioSourceTest, GlobalPauseFreezesTheClockWithoutFinishing) {
  auto* source = MakeSource(Clip(0.2));
  source->Play();
  harness.StepSeconds(0.1);
  AudioListener::SetPause(true);
  // Five times the clip's length, so a clock that ran on during the pause would have finished it.
  harness.StepSeconds(1.0);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.1, 1e-4);
  EXPECT_TRUE(AudioMixer::Voices().empty());  // nothing is heard meanwhile
  AudioListener::SetPause(false);
  harness.StepSeconds(0.1);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, OwnPauseHoldsThePosition) {
  auto* source = MakeSource(Clip(0.2));
  source->Play();
  harness.StepSeconds(0.06);
  source->Pause();
  // Unlike the global pause, a source's own pause makes isPlaying() false at once.
  EXPECT_FALSE(source->isPlaying());
  harness.StepSeconds(0.5);
  source->UnPause();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.06, 1e-4);
}

TEST_F(AudioSourceTest, DisablingStopsAndADisabledSourceDoesNotStart) {
  auto* source = MakeSource(Clip(1.0));
  source->Play();
  source->SetEnabled(false);
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(harness.LogContains("cannot play a disabled audio source"));
  // Enabled again so that the inactive object alone is what keeps the next Play() from starting.
  source->SetEnabled(true);
  source->sceneObject().SetActive(false);
  source->Play();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabled) {
  auto* object = SceneObject::Create("Music");
  // Inactive while it is built, so the clip is in place before the source becomes enabled.
  // Activation then starts it without a call to Play().
  object->SetActive(false);
  auto* source = object->AddComponent<AudioSource>();
  source->clip = Clip(1.0);
  object->SetActive(true);
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayClipAtPointRemovesItsObjectWhenTheClipEnds) {
  const auto object = AudioSource::PlayClipAtPoint(Clip(0.1), {1, 2, 3}, 0.5f);
  ASSERT_TRUE(object);
  EXPECT_EQ(object->name(), "One shot audio");
  EXPECT_EQ(object->transform().position().y, 2.0f);
  const auto voices = AudioMixer::Voices();
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].volume, 0.5f);
  // Four of the clip's five frames. The handle still tests true here and turns false once the
  // fifth frame has removed the object.
  harness.StepSeconds(0.08);
  EXPECT_TRUE(object);
  harness.Step();
  EXPECT_FALSE(object);
  EXPECT_THROW(AudioSource::PlayClipAtPoint(nullptr, {}), std::invalid_argument);
}

TEST_F(AudioSourceTest, PlayClipAtPointSurvivesTheGlobalPause) {
  const auto object = AudioSource::PlayClipAtPoint(Clip(0.04), {});
  AudioListener::SetPause(true);
  harness.StepSeconds(0.5);
  EXPECT_TRUE(object);
  AudioListener::SetPause(false);
  // Three frames, one more than the two the 0.04 s clip lasts.
  harness.StepSeconds(0.06);
  EXPECT_FALSE(object);
}

TEST_F(AudioSourceTest, DeviceMixMixesVoicesWithVolume) {
  auto* loud = MakeSource(Clip(1.0, 0.5f));
  auto* quiet = MakeSource(Clip(1.0, 0.5f));
  quiet->volume = 0.5f;
  loud->Play();
  quiet->Play();
  harness.Step();
  // Filled with 1 so that samples the mix failed to write would show. The expected sum, 0.75, lies
  // below the limiter's 0.89 ceiling and so arrives unscaled.
  std::vector<float> out(2 * 64, 1.0f);
  AudioDevice::Mix(out.data(), 64, 2, 1000);
  EXPECT_NEAR(out[0], 0.5f + 0.25f, 1e-5);
  EXPECT_NEAR(out[1], out[0], 1e-6);  // mono reaches both channels
  EXPECT_EQ(AudioDevice::name(), "null");
}

TEST_F(AudioSourceTest, ClipsLoadFromResourcesAndBadFilesLogWhy) {
  const auto dir = harness.contentRoot() / "Resources" / "Sounds";
  std::filesystem::create_directories(dir);
  // The explicit length keeps the zero bytes, which would otherwise end the string after five
  // characters. The temporary stream closes at the end of the statement, so the file is complete
  // before it is loaded.
  std::ofstream(dir / "broken.wav", std::ios::binary) << std::string("RIFF\x04\0\0\0WAVE", 12);
  EXPECT_EQ(Resources::Load<AudioClip>("Sounds/broken"), nullptr);
  EXPECT_TRUE(harness.LogContains("cannot decode")) << harness.LogText();
  EXPECT_TRUE(harness.LogContains("no 'data' chunk")) << harness.LogText();
}

TEST(AudioGeneratedTest, MusicAndSoundFoldersHoldClips) {
  testing::HarnessOptions options;
  options.extraResourceRoots = {std::filesystem::path(ARTILLERY_GENERATED_DIR) / "Resources"};
  testing::Harness harness(options);
  EXPECT_EQ(Resources::LoadAll<AudioClip>("Music/Menu").size(), 2u);
  EXPECT_EQ(Resources::LoadAll<AudioClip>("Music/Game").size(), 2u);
  for (const char* name : {"click", "win", "shot", "explosion", "hit"}) {
    EXPECT_TRUE(Resources::Load<AudioClip>(std::string("Sounds/") + name)) << name;
  }
  const auto track = Resources::Load<AudioClip>("Music/Game/GameTheme1");
  ASSERT_TRUE(track);
  EXPECT_GE(track->length(), 20.0f);
  EXPECT_LE(track->length(), 40.0f);
}

}  // namespace
}  // namespace engine
