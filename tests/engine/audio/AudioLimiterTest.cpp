// The device's mix never reaches full scale, however many loud voices meet, and a limited
// passage lets the mix come back to its own level afterwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/assets/Resources.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioDevice.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/testing/Harness.hpp"

namespace engine {
namespace {

constexpr int kRate = 44100;

class AudioLimiterTest : public ::testing::Test {
 protected:
  AudioLimiterTest() : harness(Options()) {}
  static testing::HarnessOptions Options() {
    testing::HarnessOptions options;
    options.extraResourceRoots = {std::filesystem::path(ARTILLERY_GENERATED_DIR) / "Resources"};
    return options;
  }
  void Play(AudioClipPtr clip, bool loop = false) {
    ASSERT_TRUE(clip);
    auto* source = SceneObject::Create("Speaker")->AddComponent<AudioSource>();
    source->clip = std::move(clip);
    source->loop = loop;
    source->Play();
  }
  // Runs `seconds` of frames and mixes each frame's share of stereo after it, as the device
  // does meanwhile; the largest magnitude met.
  float MixPeak(double seconds, std::vector<float>* all = nullptr) {
    constexpr int kFrames = kRate / 60;  // the harness's frames last 1/60 s
    std::vector<float> buffer(2 * kFrames);
    float peak = 0.0f;
    for (int done = 0; done < seconds * kRate; done += kFrames) {
      harness.Step();
      AudioDevice::Mix(buffer.data(), kFrames, 2, kRate);
      for (float v : buffer) peak = std::max(peak, std::abs(v));
      if (all) all->insert(all->end(), buffer.begin(), buffer.end());
    }
    return peak;
  }
  testing::Harness harness;
};

TEST_F(AudioLimiterTest, MusicAndThreeExplosionsAtOnceStayBelowFullScale) {
  const auto music = Resources::Load<AudioClip>("Music/Game/GameTheme1");
  const auto boom = Resources::Load<AudioClip>("Sounds/explosion");
  ASSERT_TRUE(music && boom);
  // Unlimited, the sum would clip: the case is a real one.
  float rawPeak = 0.0f;
  for (std::size_t i = 0; i < boom->frames(); ++i)
    rawPeak = std::max(rawPeak, std::abs(3 * boom->Sample(i, 0) + music->Sample(i, 0)));
  ASSERT_GT(rawPeak, 1.0f);

  Play(music, true);
  for (int i = 0; i < 3; ++i) Play(boom);
  const float peak = MixPeak(boom->length());
  EXPECT_LT(peak, 1.0f);
  EXPECT_LE(peak, 0.89f + 1e-5f);
  EXPECT_GT(peak, 0.5f) << "the limiter should duck the mix, not silence it";
}

TEST_F(AudioLimiterTest, AfterALoudBurstTheMixReturnsToItsOwnLevel) {
  // A 0.1 s burst at three times full scale, then a steady quarter-scale tone.
  std::vector<float> samples(static_cast<std::size_t>(kRate) * 2, 0.25f);
  std::fill(samples.begin(), samples.begin() + kRate / 10, 1.0f);
  Play(std::make_shared<AudioClip>("burst", 1, kRate, samples));
  Play(std::make_shared<AudioClip>("burst", 1, kRate, std::vector<float>(kRate / 10, 1.0f)));
  Play(std::make_shared<AudioClip>("burst", 1, kRate, std::vector<float>(kRate / 10, 1.0f)));
  std::vector<float> mixed;
  EXPECT_LE(MixPeak(1.9, &mixed), 0.89f + 1e-5f);
  // One and a half seconds on, ~seven release times have passed: the tone is heard as it is.
  const std::size_t late = static_cast<std::size_t>(1.5 * kRate) * 2;
  ASSERT_LT(late, mixed.size());
  EXPECT_NEAR(mixed[late], 0.25f, 0.0025f);
  EXPECT_NEAR(mixed[late + 1], 0.25f, 0.0025f);
}

}  // namespace
}  // namespace engine
