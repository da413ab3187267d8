// Music and sound effects on the headless engine, with small WAV clips written into a temporary
// resources folder. The null audio device still runs the playback clocks on real time, so a
// track really ends and the next one really starts.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Scenes.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Log.hpp"
#include "engine/testing/Harness.hpp"
#include "screens/MusicPlayer.hpp"
#include "screens/ScreensTestContent.hpp"
#include "screens/SoundPlayer.hpp"
#include "screens/UserInterface.hpp"

namespace {

using engine::AudioSource;
using engine::SceneObject;

/// A mono 16-bit PCM WAV of `seconds` of a quiet square wave at 8 kHz.
void WriteWav(const std::filesystem::path& file, double seconds) {
  constexpr std::uint32_t rate = 8000;
  // The fraction is cut off, so 0.25 seconds gives 2000 frames, and a length under 1/8000 second
  // would give a header with no samples.
  const auto frames = static_cast<std::uint32_t>(seconds * rate);
  std::vector<std::uint8_t> bytes;
  // Bytes are pushed lowest first by shifting, so the file is little-endian, as WAV requires,
  // whatever the host's byte order.
  const auto u32 = [&bytes](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  const auto u16 = [&bytes](std::uint16_t v) {
    bytes.push_back(static_cast<std::uint8_t>(v));
    bytes.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  const auto tag = [&bytes](const char* t) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(t[i]));
  };
  tag("RIFF");
  // The RIFF size leaves out its own tag and size field: 44 header bytes minus 8 is 36, plus two
  // bytes per frame. 2000 frames give 4036.
  u32(36 + frames * 2);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  u32(rate * 2);  // bytes per second
  u16(2);         // block align
  u16(16);        // bits per sample
  tag("data");
  u32(frames * 2);
  // The sign flips every 20 frames, so one period is 40 frames, or 200 Hz at this rate. Negative
  // samples are stored as their two's complement bits.
  for (std::uint32_t i = 0; i < frames; ++i)
    u16(static_cast<std::uint16_t>((i / 20) % 2 ? 1000 : -1000));
  // An ofstream does not create missing folders, so they must exist before the file is opened.
  std::filesystem::create_directories(file.parent_path());
  // The stream is a temporary that closes at the end of this statement, so the clip is complete on
  // disk when the function returns. Binary mode keeps bytes equal to a newline from being
  // translated on some platforms.
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Shared base of the music and sound fixtures. The players keep their state in statics that
// outlive a test, so it is reset on both sides. The harness is a member, so it is built before
// SetUp and destroyed after TearDown, and both resets run while it exists.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override { screens_test::ResetScreensStatics(); }
  void TearDown() override { screens_test::ResetScreensStatics(); }

  // Takes the path below Resources without its extension, as in "Music/Menu/menuA". Write clips
  // before adding the component that loads them.
  void Clip(const std::string& path, double seconds) {
    WriteWav(harness_.contentRoot() / "Resources" / (path + ".wav"), seconds);
  }

  // Gives a readable placeholder for a null source or a missing clip, so a failed expectation
  // prints text instead of crashing the test.
  static std::string ClipName(const AudioSource* source) {
    return source != nullptr && source->clip ? source->clip->name() : std::string("(none)");
  }

  engine::testing::Harness harness_;
};

// --- Music ------------------------------------------------------------------------------------

class MusicTest : public AudioTest {
 protected:
  /// A music object as content makes it: an audio source and the player.
  MusicPlayer* AddMusic(const std::string& name = "Music") {
    SceneObject* object = SceneObject::Create(name);
    object->AddComponent<AudioSource>();
    return object->AddComponent<MusicPlayer>();
  }

  /// A level's HUD; without textures its image loading stops early, which the music ignores.
  UserInterface* AddHud() {
    auto* hud = SceneObject::Create("HUD")->AddComponent<UserInterface>();
    hud->ShowCup = false;
    return hud;
  }

  // Goes through the static instance, so it follows the player that survived, not the one added
  // last. Null while there is no player.
  AudioSource* Source() const {
    return MusicPlayer::Instance ? MusicPlayer::Instance->GetComponent<AudioSource>() : nullptr;
  }
};

TEST_F(MusicTest, TrackIndexReachesTheLastClipOnlyAtOne) {
  struct Case {
    int count;
    float r;
    int index;
  } cases[] = {{2, 0.0f, 0}, {2, 0.999f, 0}, {2, 1.0f, 1}, {5, 0.5f, 2}, {5, 0.99f, 3},
               {5, 1.0f, 4}, {1, 1.0f, 0},   {0, 0.5f, 0}, {0, 1.0f, -1}};
  for (const auto& c : cases)
    EXPECT_EQ(MusicPlayer::RandomTrackIndex(c.count, c.r), c.index) << c.count << " " << c.r;
}

TEST_F(MusicTest, PlaysAMenuTrackWithoutHudAndAGameTrackWithOne) {
  Clip("Music/Menu/menuA", 5);
  Clip("Music/Menu/menuB", 5);
  Clip("Music/Game/gameA", 5);
  Clip("Music/Game/gameB", 5);
  AddMusic();
  harness_.Step();
  ASSERT_TRUE(MusicPlayer::Instance);
  EXPECT_TRUE(MusicPlayer::Instance->InMenu());
  // Two clips: the first unless the random value is exactly 1.
  EXPECT_EQ(ClipName(Source()), "menuA");
  EXPECT_TRUE(Source()->isPlaying());
  EXPECT_FALSE(Source()->loop);
  EXPECT_EQ(MusicPlayer::Instance->sounds.size(), 0u);  // "Music" itself is not searched below.

  // A level starts: the HUD asks for a new track, which is now a game track.
  AddHud();
  // No frame is stepped after the HUD is added, so the change of track has to happen while the
  // component is being added.
  EXPECT_FALSE(MusicPlayer::Instance->InMenu());
  EXPECT_EQ(ClipName(Source()), "gameA");
  harness_.Step(3);
  EXPECT_TRUE(Source()->isPlaying());
}

TEST_F(MusicTest, MovesOnWhenATrackEnds) {
  Clip("Music/Menu/short", 0.25);
  AddMusic();
  harness_.Step();
  ASSERT_TRUE(Source()->isPlaying());
  harness_.StepSeconds(0.2);
  // Roughly 0.2 seconds into a 0.25 second clip. The next 0.15 seconds pass its end, so a
  // restarted track stands near 0.1, below this value.
  const float before = Source()->time();
  EXPECT_GT(before, 0.1f);
  // Past the clip's end the track starts again from the beginning.
  harness_.StepSeconds(0.15);
  EXPECT_TRUE(Source()->isPlaying());
  EXPECT_LT(Source()->time(), before);
}

TEST_F(MusicTest, FallsBackToMusicFolderWhenTheGameListIsEmpty) {
  Clip("Music/all", 0.3);
  Clip("Music/Menu/menuA", 5);
  // The HUD comes before the player, so the very first pick is already a game track. The menu clip
  // is there to show that an empty game list does not fall back to the menu list.
  AddHud();
  AddMusic();
  harness_.Step();
  EXPECT_EQ(ClipName(Source()), "all");
  // Runs past the 0.3 second clip, so the follow-up track has to come from the fallback list as
  // well.
  harness_.StepSeconds(0.5);
  EXPECT_TRUE(Source()->isPlaying());
  EXPECT_EQ(ClipName(Source()), "all");
}

TEST_F(MusicTest, SilentOnTheWinAndGameOverScreensUntilTheHudLeavesThem) {
  Clip("Music/Game/gameA", 0.3);
  auto* hud = AddHud();
  AddMusic();
  harness_.Step(2);
  ASSERT_TRUE(Source()->isPlaying());
  // Each pass ends back in Game mode with music playing, so the second mode also starts from a
  // running track.
  for (InterfaceMode mode : {InterfaceMode::Win, InterfaceMode::Loose}) {
    // Only the field is written and no player method is called, so the player has to notice the
    // mode by itself during the next step.
    hud->Mode = mode;
    harness_.Step();
    EXPECT_FALSE(Source()->isPlaying()) << static_cast<int>(mode);
    // Longer than a track: nothing restarts in between.
    for (int i = 0; i < 40; ++i) {
      harness_.Step();
      ASSERT_FALSE(Source()->isPlaying()) << static_cast<int>(mode) << " frame " << i;
    }
    hud->Mode = InterfaceMode::Game;
    harness_.Step();
    EXPECT_TRUE(Source()->isPlaying());
  }
}

TEST_F(MusicTest, SwitchedOffStopsAndSwitchedOnPlaysAgain) {
  Clip("Music/Menu/menuA", 5);
  AddMusic();
  harness_.Step();
  ASSERT_TRUE(Source()->isPlaying());
  MusicPlayer::Enabled = false;
  harness_.Step();
  EXPECT_FALSE(Source()->isPlaying());
  // A direct request is refused too, not just the automatic follow-up.
  MusicPlayer::Instance->PlayRandomTrack();
  EXPECT_FALSE(Source()->isPlaying());
  // The menu's switch also disables the source; switching on enables it again.
  Source()->SetEnabled(false);
  MusicPlayer::Enabled = true;
  harness_.Step();
  EXPECT_TRUE(Source()->enabled());
  EXPECT_TRUE(Source()->isPlaying());
}

TEST_F(MusicTest, NoMusicAtAllIsQuiet) {
  AddMusic();
  harness_.Step(5);
  ASSERT_TRUE(MusicPlayer::Instance);
  EXPECT_FALSE(Source()->isPlaying());
  // No audio source: requests are dropped.
  auto* bare = SceneObject::Create("Bare")->AddComponent<MusicPlayer>();
  // 0 and -1 are the indexes RandomTrackIndex can yield for an empty list. There is nothing to
  // expect here: the test passes if neither call crashes.
  bare->PlayAll(0);
  bare->PlayMenu(-1);
}

TEST_F(MusicTest, SecondPlayerRemovesItselfAndTheFirstSurvivesSceneLoads) {
  Clip("Music/Menu/menuA", 5);
  harness_.SetScenes({{"Menu",
                       {},
                       [] {
                         SceneObject* object = SceneObject::Create("Music");
                         object->AddComponent<AudioSource>();
                         object->AddComponent<MusicPlayer>();
                       }},
                      {"Level", {}, [] {
                         // Carries something else as well: only the player goes.
                         SceneObject* object = SceneObject::Create("Music with more");
                         object->AddComponent<AudioSource>();
                         object->AddComponent<MusicPlayer>();
                         object->AddComponent<screens_test::GuiProbe>();
                       }}});
  harness_.LoadScene(0);
  harness_.Step();
  // Kept to compare identity after the loads: the same address means that the first player was
  // kept, not replaced by an equal one.
  const MusicPlayer* first = MusicPlayer::Instance.get();
  ASSERT_NE(first, nullptr);
  const AudioSource* source = Source();
  ASSERT_TRUE(source->isPlaying());

  // The same scene again: the new music object goes as a whole.
  engine::Scenes::LoadScene(0);
  // Several frames, so that the requested load and the removal of the duplicate are done before
  // anything is counted.
  harness_.Step(3);
  EXPECT_EQ(MusicPlayer::Instance.get(), first);
  EXPECT_EQ(Source(), source);
  EXPECT_TRUE(Source()->isPlaying());
  EXPECT_EQ(engine::FindObjectsOfType<MusicPlayer>().size(), 1u);
  // One source left means that the duplicate's whole object went, not just its player component.
  EXPECT_EQ(engine::FindObjectsOfType<AudioSource>().size(), 1u);

  engine::Scenes::LoadScene(1);
  harness_.Step(3);
  EXPECT_EQ(MusicPlayer::Instance.get(), first);
  EXPECT_EQ(engine::FindObjectsOfType<MusicPlayer>().size(), 1u);
  ASSERT_NE(SceneObject::Find("Music with more"), nullptr);
  // Here the newcomer keeps its object and source because it carries another component. That is
  // why sources are not counted after this load.
  EXPECT_NE(SceneObject::Find("Music with more")->GetComponent<AudioSource>(), nullptr);
  EXPECT_TRUE(Source()->isPlaying());
}

TEST_F(MusicTest, WindowsPhoneHasNoMusic) {
  Clip("Music/Menu/menuA", 5);
  // Set before the player is added, so the player sees this platform from the start. A menu clip
  // exists, so the silence is not due to an empty list.
  engine::Application::SetPlatform(engine::RuntimePlatform::WP8Player);
  AddMusic();
  harness_.Step(3);
  EXPECT_FALSE(MusicPlayer::IsAvailable);
  EXPECT_FALSE(MusicPlayer::Enabled);
  EXPECT_FALSE(Source()->isPlaying());
}

// --- Sound effects ----------------------------------------------------------------------------

class SoundTest : public AudioTest {
 protected:
  // The order matters: the statics are reset first, then the clips are written, and the player
  // comes last because it fills its table as it is added, without a step.
  void SetUp() override {
    AudioTest::SetUp();
    Clip("Sounds/click", 0.1);
    Clip("Sounds/hit1", 0.1);
    Clip("Sounds/hit2", 0.1);
    Clip("Sounds/win", 0.5);
    player_ = SceneObject::Create("Sounds")->AddComponent<SoundPlayer>();
  }

  /// Clip names of the one-shot sources playing right now.
  static std::vector<std::string> OneShots() {
    std::vector<std::string> names;
    for (auto* source : engine::FindObjectsOfType<AudioSource>()) {
      // An object marked for destruction can still be found by the search, so it is left out to
      // count only live shots.
      if (source->name() == "One shot audio" && !source->sceneObject().destroyPending())
        names.push_back(ClipName(source));
    }
    return names;
  }

  SoundPlayer* player_ = nullptr;
};

TEST_F(SoundTest, LoadsTheSoundsFolderByName) {
  std::vector<std::string> names;
  for (const auto& [name, clip] : SoundPlayer::sounds) names.push_back(name);
  // The vector comparison checks order as well, so the table has to iterate sorted by name.
  EXPECT_EQ(names, (std::vector<std::string>{"click", "hit1", "hit2", "win"}));
  EXPECT_EQ(SoundPlayer::instance.get(), player_);
}

TEST_F(SoundTest, PlaysTheExactNameOnceAtThePoint) {
  SoundPlayer::PlaySound("hit1", engine::Vector3{1, 2, 3});
  ASSERT_EQ(OneShots(), std::vector<std::string>{"hit1"});
  const SceneObject* shot = SceneObject::Find("One shot audio");
  EXPECT_FLOAT_EQ(shot->transform().position().y, 2.0f);
  EXPECT_FALSE(shot->GetComponent<AudioSource>()->loop);
  // The source goes once the clip has ended.
  harness_.StepSeconds(0.3);
  EXPECT_TRUE(OneShots().empty());
}

TEST_F(SoundTest, APartOfANamePlaysAnyClipContainingIt) {
  std::set<std::string> heard;
  // No frame passes between the calls, so all the shots are still there to be collected. With
  // equal odds, 200 picks missing one of the two clips is practically impossible.
  for (int i = 0; i < 200; ++i) SoundPlayer::PlaySound("hit");
  for (const auto& name : OneShots()) heard.insert(name);
  EXPECT_EQ(heard, (std::set<std::string>{"hit1", "hit2"}));
  EXPECT_EQ(SoundPlayer::GetRandomSound("HIT"), "");  // case-sensitive
  // Of the four names only "win" contains "in", so the random pick has a single possible result.
  EXPECT_EQ(SoundPlayer::GetRandomSound("in"), "win");
}

TEST_F(SoundTest, AMissLogsTheNameAndTheReason) {
  SoundPlayer::PlaySound("boom");
  EXPECT_TRUE(OneShots().empty());
  const auto captured = engine::Log::Captured();
  ASSERT_FALSE(captured.empty());
  EXPECT_EQ(captured.back().type, engine::LogType::Log);
  // rfind with position 0 can match only at the start, so this is a prefix test. The size check
  // below then requires some text after the line break.
  EXPECT_EQ(captured.back().message.rfind("No sound founded: boom\n", 0), 0u)
      << captured.back().message;
  EXPECT_GT(captured.back().message.size(), std::string("No sound founded: boom\n").size());
}

TEST_F(SoundTest, SwitchedOffPlaysAndLogsNothing) {
  SoundPlayer::Enabled = false;
  // Drops whatever the setup logged, so the log check below covers only the calls in this test.
  harness_.ClearLog();
  SoundPlayer::PlaySound("click");
  SoundPlayer::PlaySound("boom");
  // Forcing does not override the switch: nothing plays, and the music mute must not begin either.
  SoundPlayer::PlaySound("win", true);
  EXPECT_FALSE(SoundPlayer::PlayLoopSound("hit1"));
  EXPECT_TRUE(OneShots().empty());
  EXPECT_TRUE(harness_.LogLines().empty()) << harness_.LogText();
  EXPECT_FALSE(SoundPlayer::muteMusicMode);
}

TEST_F(SoundTest, LoopingSoundsKeepPlayingAndStartOnce) {
  ASSERT_TRUE(SoundPlayer::PlayLoopSound("hit1"));
  auto* source = SoundPlayer::soundsLooped.at("hit1").get();
  ASSERT_NE(source, nullptr);
  // A looping sound lives on the player's own object, unlike one-shots, which get objects of their
  // own.
  EXPECT_EQ(&source->sceneObject(), &player_->sceneObject());
  EXPECT_TRUE(source->loop);
  // More than three lengths of the 0.1 second clip, so the source must really be looping.
  harness_.StepSeconds(0.35);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FALSE(SoundPlayer::PlayLoopSound("hit1"));
  // Stopped from outside, the same source starts again.
  source->Stop();
  EXPECT_TRUE(SoundPlayer::PlayLoopSound("hit1"));
  EXPECT_EQ(SoundPlayer::soundsLooped.size(), 1u);
  // Still one source after the restart: the entry under that name is reused, and sources do not
  // pile up.
  EXPECT_EQ(player_->sceneObject().GetComponents<AudioSource>().size(), 1u);
  // A loop needs the exact name.
  EXPECT_FALSE(SoundPlayer::PlayLoopSound("hit"));
}

TEST_F(SoundTest, AForcedSoundRunsGameTimeAndMutesTheMusicForItsLength) {
  Clip("Music/Menu/menuA", 5);
  SceneObject* music = SceneObject::Create("Music");
  auto* musicSource = music->AddComponent<AudioSource>();
  music->AddComponent<MusicPlayer>();
  harness_.Step();
  // Stands for a paused game. Zero differs from the 1 that the forced sound sets, so the last
  // check can tell a restored scale from one left running.
  engine::Time::SetTimeScale(0.0f);
  SoundPlayer::PlaySound("win", true);
  EXPECT_EQ(OneShots(), std::vector<std::string>{"win"});
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_TRUE(musicSource->mute);
  // The mute lasts as long as the clip, and "win" is 0.5 seconds. At 0.3 seconds the music is
  // therefore still muted.
  EXPECT_FLOAT_EQ(SoundPlayer::muteMusic, 0.5f);
  harness_.StepSeconds(0.3);
  EXPECT_TRUE(musicSource->mute);
  // Waits for the mode to end, with a limit of 120 frames so that a mute that never ends fails the
  // test instead of hanging it.
  ASSERT_TRUE(harness_.StepUntil([] { return !SoundPlayer::muteMusicMode; }, 120));
  EXPECT_FALSE(musicSource->mute);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
}

TEST_F(SoundTest, EachSoundPlayerRebuildsTheTable) {
  // Written after the fixture's player built its table, so finding it later proves that the folder
  // was read again.
  Clip("Sounds/later", 0.1);
  auto* second = SceneObject::Create("More sounds")->AddComponent<SoundPlayer>();
  // The newest sound player takes over the instance, the opposite of MusicPlayer, where the first
  // one stays.
  EXPECT_EQ(SoundPlayer::instance.get(), second);
  EXPECT_EQ(SoundPlayer::sounds.count("later"), 1u);
}

}  // namespace
