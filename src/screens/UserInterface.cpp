/*
 * Runs the level's HUD as a small state machine: OnGui draws the screen that belongs to Mode, and
 * button presses, the Escape key, Win() and Loose() move Mode on. The menu, win and game-over
 * screens set their time scale again in every pass, so a change of Mode is enough to slow or stop
 * the game. Leaving a level does not restore the scale; OnCreate of the next HUD does. The
 * fireworks and the cup are paced by real time, since the scaled clock may stand still while they
 * play.
 */
#include "screens/UserInterface.hpp"

#include <nlohmann/json.hpp>

#include "engine/assets/ResourceField.hpp"
#include "engine/assets/Resources.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/core/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Scenes.hpp"
#include "engine/core/Time.hpp"
#include "engine/gui/GUI.hpp"
#include "engine/input/Input.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/platform/Prefs.hpp"
#include "engine/platform/Screen.hpp"
#include "screens/Interface.hpp"
#include "screens/Localizator.hpp"
#include "screens/MusicPlayer.hpp"
#include "screens/SalutSprite.hpp"
#include "screens/SoundPlayer.hpp"

namespace {

float RealTime() { return static_cast<float>(engine::Time::realtimeSinceStartup()); }

void Click() { SoundPlayer::PlaySound("click"); }

}  // namespace

std::mt19937& ScreensRandom() {
  static std::mt19937 random(20240601u);
  return random;
}

UserInterface::UserInterface() = default;

void UserInterface::ResetStatics() {
  Instance.Reset();
  // Seeding again makes the next fixture draw the same burst sizes and frame delays as the first
  // one.
  ScreensRandom().seed(20240601u);
}

void UserInterface::BindFields(engine::FieldBinder& binder) {
  ParentInterface::BindFields(binder);
  binder.Field("ShowOldScores", ShowOldScores);
  binder.Field("CompletedLevelStore", CompletedLevelStore);
  binder.Field("GarageScene", GarageScene);
  binder.Field("LevelNumber", LevelNumber);
  binder.Field("OldScores", OldScores);
  binder.Field("PauseTimeScale", PauseTimeScale);
  binder.Field("WinTimeScale", WinTimeScale);
  binder.Field("GameOverTimeScale", GameOverTimeScale);
  binder.Field("CupSize", CupSize);
  binder.Field("ShowCup", ShowCup);
  binder.Field("ShowFireworks", ShowFireworks);
  binder.Field("salutTemplate", salutTemplate);
  binder.Field("salutSpawnDelay", salutSpawnDelay);
  binder.Field("cupDelay", cupDelay);
  engine::ResourceField<engine::AudioClip>(binder, "WinSound", WinSound);
  engine::ResourceField<engine::AudioClip>(binder, "LooseSound", LooseSound);
}

void UserInterface::OnCreate() {
  Instance = this;
  Interface::LoadControlsSettings();
  if (MusicPlayer::Instance) MusicPlayer::Instance->PlayRandomTrack();
  engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
  // The scene may have been loaded from a pause, win or game-over screen that left the global
  // scale at 0; without this line the new level would start frozen.
  engine::Time::SetTimeScale(1.0f);
}

void UserInterface::OnStart() {
  ParentInterface::OnStart();
  Mode = InterfaceMode::Game;
  Load();
}

void UserInterface::OnDestroy() {
  // Another HUD may have registered itself before this one is destroyed; its entry must stay.
  if (Instance.get() == this) Instance.Reset();
}

void UserInterface::Load() {
  Banner = Interface::GetTexture("banner");
  PlayButton = Interface::GetTexture("PlayButton");
  NextLevelButton = PlayButton;
  PauseButton = Interface::GetTexture("PauseButton");
  MenuButton = Interface::GetTexture("MenuButton");
  RestartButton = Interface::GetTexture("RestartButton");
  LoadWinAnimations();
}

void UserInterface::LoadWinAnimations() {
  cup = Interface::GetTextures("00");
  // Both corners get the same frames; the mirroring happens when SpawnCup draws them.
  leftCup = std::vector<engine::TexturePtr>(cup.begin(), cup.end());
  salut = engine::Resources::LoadAll<engine::Sprite>("Sprites/Salut");
}

void UserInterface::OnGui() {
  switch (Mode) {
    case InterfaceMode::Game:
      DrawPauseButton();
      break;
    case InterfaceMode::GameMenu:
      DrawMenu();
      break;
    case InterfaceMode::Win:
      OnWin();
      break;
    case InterfaceMode::Loose:
      OnGameOver();
      break;
    default:
      break;
  }
  // Drawn after the mode's screen, so the labels and the banner come out on top of it in every
  // mode.
  DrawCommonInfo();
  DrawBanner();
}

void UserInterface::DrawCommonInfo() {
  if (!LeftUpText.empty()) ShadowLabel(leftTextRect, LeftUpText, engine::TextAnchor::MiddleLeft);
  if (!CenterText.empty()) ShadowLabel(topTextRect, CenterText);
}

void UserInterface::DrawPauseButton() {
  if (Button(rightTopButton, PauseButton)) {
    Click();
    // The time scale is left alone here: DrawMenu sets it in the first pass that sees the new
    // mode.
    Mode = InterfaceMode::GameMenu;
  }
}

void UserInterface::DrawMenu() {
  engine::Time::SetTimeScale(PauseTimeScale);
  if (Button(centerLeftButton, MenuButton)) LoadMenu();
  if (Button(centerButton, RestartButton)) RestartLevel();
  if (Button(centerRightButton, PlayButton)) {
    Click();
    // DrawMenu has just set the pause scale in this same pass, and the Game screen sets none, so
    // the normal speed must be restored here.
    engine::Time::SetTimeScale(1.0f);
    Mode = InterfaceMode::Game;
  }
}

void UserInterface::OnWin() {
  // Reached in every pass of the win screen; SaveProgress writes only when the stored number is
  // lower, so the repeats cost one read.
  if (CompletedLevelStore) SaveProgress();
  engine::Time::SetTimeScale(WinTimeScale);
  ShadowLabel(centerTextRect, Localizator::GetString("You won!"));
  if (Button(centerLeftButton, MenuButton)) {
    Click();
    LoadMenu();
  }
  if (Button(centerButton, RestartButton)) {
    Click();
    RestartLevel();
  }
  // A garage scene takes precedence over the next level. Without one, the button appears only if
  // the next index exists: with 5 scenes (0 to 4), level 3 offers scene 4 and level 4 shows no
  // button.
  if (!GarageScene.empty()) {
    if (Button(centerRightButton, NextLevelButton)) {
      Click();
      engine::Scenes::LoadScene(GarageScene);
    }
  } else if (LevelNumber + 1 < engine::Scenes::sceneCountInBuildSettings()) {
    if (Button(centerRightButton, NextLevelButton)) {
      Click();
      engine::Scenes::LoadScene(LevelNumber + 1);
    }
  }
  // The count, 0 to 4, is drawn in every pass, even when SpawnSalut then turns the call down
  // because the delay has not passed.
  if (ShowFireworks) SpawnSalut(std::uniform_int_distribution<int>(0, 4)(ScreensRandom()));
  if (ShowCup) SpawnCup();
}

void UserInterface::SaveProgress() {
  const int completed = engine::Prefs::GetInt(COMPLETED_KEY, 0);
  // Replaying level 3 with 5 stored leaves 5.
  if (completed < LevelNumber) {
    engine::Prefs::SetInt(COMPLETED_KEY, LevelNumber);
    (void)engine::Prefs::Save();  // a failed save has logged and keeps the change for the next one
  }
}

void UserInterface::SpawnSalut(int count) {
  const float now = RealTime();
  if (!(now > lastTime + salutSpawnDelay)) return;
  std::uniform_real_distribution<float> frameDelay(0.015f, 0.03f);
  // An empty template ends the loop before anything is created.
  for (int i = 0; i < count && salutTemplate; ++i) {
    engine::SceneObject* copy =
        engine::Instantiate(salutTemplate, {}, engine::Quaternion::Identity());
    if (copy == nullptr) continue;
    if (auto* firework = copy->GetComponent<SalutSprite>()) {
      firework->sprites = salut;
      // Each firework gets its own frame time between 0.015 and 0.03, so those of one burst do not
      // animate in step.
      firework->delay = frameDelay(ScreensRandom());
    }
  }
  // Set even for a burst of 0, which therefore shows as a pause of one more delay.
  lastTime = now;
}

void UserInterface::SpawnCup() {
  if (cup.empty() || leftCup.empty()) return;
  const float s = Interface::defaultButtonSizeX() * CupSize;
  const engine::Rect& f = fullScreen;
  const auto frame = static_cast<std::size_t>(currentCupTexture);
  if (frame < cup.size()) engine::GUI::DrawTexture({f.width - s, f.height - s, s, s}, cup[frame]);
  // A negative width mirrors the image: it fills the corner from x = 0 to x = s.
  if (frame < leftCup.size()) engine::GUI::DrawTexture({s, f.height - s, -s, s}, leftCup[frame]);
  const float now = RealTime();
  if (now > cupLastTime + cupDelay) {
    cupLastTime = now;
    // Moves on by at most one frame per pass and stops on the last one: with 10 frames the index
    // stays at 9 and the finished cup remains on screen.
    if (currentCupTexture < static_cast<int>(cup.size()) - 1) ++currentCupTexture;
  }
}

void UserInterface::OnGameOver() {
  engine::Time::SetTimeScale(GameOverTimeScale);
  ShadowLabel(centerTextRect, Localizator::GetString("Game Over!"));
  if (Button(centerLeftButton, MenuButton)) LoadMenu();
  if (Button(centerButton, RestartButton)) RestartLevel();
}

void UserInterface::Win() {
  // Repeated calls from gameplay must not start the sound again. The time scale follows in the
  // next GUI pass, through OnWin.
  if (Mode == InterfaceMode::Win) return;
  Mode = InterfaceMode::Win;
  if (WinSound) SoundPlayer::PlaySound(WinSound->name());
}

void UserInterface::Loose() {
  if (Mode == InterfaceMode::Loose) return;
  Mode = InterfaceMode::Loose;
  if (LooseSound) SoundPlayer::PlaySound(LooseSound->name());
}

void UserInterface::OnUpdate() {
  if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
  switch (Mode) {
    case InterfaceMode::Win:
    case InterfaceMode::Loose:
      LoadMenu();
      break;
    case InterfaceMode::Game:
      // Set at once rather than left to DrawMenu, so the game is already paused before the next
      // GUI pass.
      engine::Time::SetTimeScale(PauseTimeScale);
      Mode = InterfaceMode::GameMenu;
      break;
    // In the pause menu the key acts like the play button, without the click sound.
    default:
      engine::Time::SetTimeScale(1.0f);
      Mode = InterfaceMode::Game;
      break;
  }
}

void UserInterface::LoadMenu() { engine::Scenes::LoadScene(0); }

void UserInterface::RestartLevel() {
  // Uses the index of the running scene, not LevelNumber, so a restart does not depend on the
  // scene's field being right.
  engine::Scenes::LoadScene(engine::Scenes::GetActiveScene().buildIndex);
}
