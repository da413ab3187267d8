/*
 * Runs the main menu as a small state machine on Mode. OnCreate resolves the named images and
 * loads the stored preferences, OnStart selects the first page and fetches the button images, and
 * Init computes the rectangles that the pages draw into. OnGui draws the page of the current mode,
 * and drawing a button is also its click test, so the Draw and Get methods both paint and react:
 * they change Mode, start a level or scene, or flip a setting. The switches live in Interface,
 * MusicPlayer and SoundPlayer and are written to Prefs as soon as they change.
 */
#include "screens/MainMenu.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/assets/Resources.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/FieldBinder.hpp"
#include "engine/core/Scenes.hpp"
#include "engine/core/Time.hpp"
#include "engine/gui/GUI.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Prefs.hpp"
#include "engine/platform/Screen.hpp"
#include "screens/Interface.hpp"
#include "screens/LevelLoader.hpp"
#include "screens/Localizator.hpp"
#include "screens/MusicPlayer.hpp"
#include "screens/SoundPlayer.hpp"

// The last three fields receive image names, not textures; OnCreate turns them into
// MainMenuBackground, MainMenuTitle and Levels.
void MainMenu::BindFields(engine::FieldBinder& binder) {
  ParentInterface::BindFields(binder);
  binder.Field("ControlsChoice", ControlsChoice);
  binder.Field("LevelChange", LevelChange);
  binder.Field("LockedLevels", LockedLevels);
  binder.Field("BTMultiplayer", BTMultiplayer);
  binder.Field("WFMultiplayer", WFMultiplayer);
  binder.Field("LevelButtonSizeCoeff", LevelButtonSizeCoeff);
  binder.Field("LevelChooseColumns", LevelChooseColumns);
  binder.Field("LevelChooseRows", LevelChooseRows);
  binder.Field("BTMutliplayerScene", BTMutliplayerScene);
  binder.Field("WFMultiplayerScene", WFMultiplayerScene);
  binder.Field("MainMenuBackground", backgroundName_);
  binder.Field("MainMenuTitle", titleName_);
  binder.Field("Levels", levelNames_);
}

// Looks in the user-interface table first, so a texture there hides a resource of the same name.
// The table is read as a raw field, which does not fill itself: OnCreate initialises Interface
// before calling this. An empty name gives null without a warning.
engine::TexturePtr MainMenu::ResolveTexture(const std::string& name) const {
  if (name.empty()) return nullptr;
  for (const auto& [uiName, texture] : Interface::textures) {
    if (uiName == name) return texture;
  }
  if (auto texture = engine::Resources::Load<engine::Texture2D>(name)) return texture;
  engine::Log::Warning("MainMenu: no texture \"" + name + "\"; its image stays empty");
  return nullptr;
}

void MainMenu::OnCreate() {
  // Scene files name their images; code-built scenes set the textures themselves.
  if (!backgroundName_.empty() || !titleName_.empty() || !levelNames_.empty())
    Interface::EnsureInitialized();
  if (!backgroundName_.empty()) MainMenuBackground = ResolveTexture(backgroundName_);
  if (!titleName_.empty()) MainMenuTitle = ResolveTexture(titleName_);
  // The names replace any textures already in Levels. A name that cannot be resolved still adds a
  // null entry, so the position in Levels stays equal to the level number.
  if (!levelNames_.empty()) {
    Levels.clear();
    for (const auto& name : levelNames_) Levels.push_back(ResolveTexture(name));
  }

  if (ControlsChoice) Interface::LoadControlsSettings();
  if (LockedLevels) InitProgress();
  LoadSoundSettings();
  instace = this;
}

void MainMenu::OnStart() {
  ParentInterface::OnStart();
  engine::Time::SetTimeScale(1.0f);
  // Set after the base start, so the menu opens on its first page whatever Mode held before.
  Mode = InterfaceMode::MainMenu;
  Load();
}

void MainMenu::Init() { InitElements(); }

void MainMenu::Load() {
  // Pairs each member with its asset name; most match, but the two controls images are stored as
  // "ControlsTilt" and "ControlsLRTap". The order matters because loading stops at the first
  // missing name: without "BackButton", the eighth entry, the seven before it are set and the rest
  // are not reached.
  const std::pair<engine::TexturePtr*, std::string_view> images[] = {
      {&Banner, "banner"},
      {&LockedButton, "LockedButton"},
      {&CloseButton, "CloseButton"},
      {&MusicButtonOn, "MusicButtonOn"},
      {&SoundButtonOn, "SoundButtonOn"},
      {&MusicButtonOff, "MusicButtonOff"},
      {&SoundButtonOff, "SoundButtonOff"},
      {&BackButton, "BackButton"},
      {&OptionsButton, "OptionsButton"},
      {&LeftPlayPart, "LeftPlayPart"},
      {&RightOnePart, "RightOnePart"},
      {&RightOnePartBlank, "RightOnePartBlank"},
      {&RightTwoPart, "RightTwoPart"},
      {&CenterPart, "CenterPart"},
      {&WFButton, "WFButton"},
      {&BTButton, "BTButton"},
      {&AccelerometerButton, "ControlsTilt"},
      {&ArrowsButton, "ControlsLRTap"},
  };
  for (const auto& [field, name] : images) {
    try {
      *field = Interface::GetTexture(name);
    } catch (const std::out_of_range&) {
      // The images after a missing one stay unset too: their buttons draw empty.
      engine::Log::Warning("MainMenu: no user-interface texture \"" + std::string(name) + "\"");
      return;
    }
  }
}

// Writes only when the key is absent, so existing progress survives. The starting value 0 leaves
// just level 0 open, since DrawLevelChoose locks every level above the stored number.
void MainMenu::InitProgress() {
  if (engine::Prefs::HasKey(PROGRESS_PREF)) return;
  engine::Prefs::SetInt(PROGRESS_PREF, 0);
  (void)engine::Prefs::Save();  // a failed save has logged and keeps the change for the next one
}

// The default of 1 means sound is on until the player turns it off. Without a music player, its
// switch is left alone.
void MainMenu::LoadSoundSettings() {
  if (MusicPlayer::IsAvailable) MusicPlayer::Enabled = engine::Prefs::GetInt(MUSIC_PREF, 1) != 0;
  SoundPlayer::Enabled = engine::Prefs::GetInt(SOUND_PREF, 1) != 0;
}

void MainMenu::SaveSoundSettings() {
  // Without a music player the stored music choice is not overwritten.
  if (MusicPlayer::IsAvailable) engine::Prefs::SetInt(MUSIC_PREF, MusicPlayer::Enabled ? 1 : 0);
  engine::Prefs::SetInt(SOUND_PREF, SoundPlayer::Enabled ? 1 : 0);
}

void MainMenu::SaveControlsSettings() {
  engine::Prefs::SetInt(CONTROLS_PREF, Interface::UseAccelerometer ? 1 : 0);
}

// Unequal flags mean exactly one kind is on; DrawStartMenu then goes straight to that scene
// instead of showing the selection page.
bool MainMenu::IsOneMultiplayerMode() const { return BTMultiplayer != WFMultiplayer; }

// Positions come from fullScreen, sizes from the unit button. centerButton has to be laid out
// before this runs, because controlsButton is placed relative to it.
void MainMenu::InitElements() {
  const engine::Rect& f = fullScreen;
  const float dx = Interface::defaultButtonSizeX();
  const float dy = Interface::defaultButtonSizeY();
  // Starts half a unit from the left, reaches the right edge and leaves two units free at the
  // bottom: 1280 x 800 without a banner, where a unit is 100, gives x 50, width 1230, height 600.
  titleScreen = {0.5f * dx, 0.0f, f.width - 0.5f * dx, f.height - 2.0f * dy};
  if (Multiplayer()) {
    // These are centre parts only; DrawPartedButton adds the side parts. At 1280 x 800 this one is
    // x 440, y 275, 400 x 150, and with 150 on either side the whole spans 290 to 990, centred on
    // 640.
    onePlayerRect = {0.5f * f.width - 2.0f * dx, 0.5f * f.height - 1.25f * dy, 4.0f * dx,
                     1.5f * dy};
    // Shifted left and narrower to make room for a right part of 2.5 units: at 1280 x 800 the
    // centre part runs from 400 to 775 and the whole from 250 to 1025. Its y is 275 + 150 + 25 =
    // 450.
    twoPlayerRect = {0.5f * f.width - 2.4f * dx,
                     onePlayerRect.y + onePlayerRect.height + 0.25f * dy, 3.75f * dx, 1.5f * dy};
  } else {
    // The single button stands lower, ending half a unit above the bottom of the usable area.
    // twoPlayerRect is not updated here, as the second button is drawn only with multiplayer.
    onePlayerRect = {0.5f * f.width - 2.0f * dx, f.height - 2.0f * dy, 4.0f * dx, 1.5f * dy};
  }
  controlsButton = {0.5f * f.width - 0.5f * 2.5f * dx, centerButton.y + 0.7f * 2.5f * dy, 2.5f * dx,
                    2.5f * dy};
  // Taken from the real screen, so a banner moves the loading label but does not shrink it. At
  // 1280 x 800 without a banner m is 800 and the label is 400 x 100 at x 440, y about 533.
  const float m = static_cast<float>(std::min(engine::Screen::width(), engine::Screen::height()));
  loadingRect = {0.5f * f.width - 0.25f * m,
                 f.height * 55.0f / 60.0f - 1.5f * 0.125f * m - 0.5f * dy, 0.5f * m, 0.125f * m};
  InitLevelButtons();
}

void MainMenu::InitLevelButtons() {
  if (Levels.empty()) return;
  const engine::Rect& f = fullScreen;
  const float dx = Interface::defaultButtonSizeX();
  const float dy = Interface::defaultButtonSizeY();
  levelsRects.assign(Levels.size(), {});
  levelButtonSizeX = dx * LevelButtonSizeCoeff;
  levelButtonSizeY = dy * LevelButtonSizeCoeff;
  // The step from one button to the next: its size plus a gap of half a unit.
  const float px = levelButtonSizeX + 0.5f * dx;
  const float py = levelButtonSizeY + 0.5f * dy;
  // Fewer than one column would divide by zero; content is expected to give at least one.
  const int columns = std::max(1, LevelChooseColumns);
  const auto c = static_cast<float>(columns);
  const auto r = static_cast<float>(LevelChooseRows);
  for (std::size_t i = 0; i < Levels.size(); ++i) {
    const int index = static_cast<int>(i);
    // Levels fill the grid row by row. With 3 columns, 2 rows, a coefficient of 1 and a unit of
    // 100 on 1280 x 800, the step is 150 and the grid starts at 415, 250; level 4 falls in column
    // 1, row 1, at 565, 400. The row count only sets the starting height, so surplus levels
    // continue below.
    const int column = index % columns;
    const int row = index / columns;
    levelsRects[i] = {0.5f * f.width - 0.5f * c * px + px * static_cast<float>(column),
                      0.5f * f.height - 0.5f * r * py + py * static_cast<float>(row),
                      levelButtonSizeX, levelButtonSizeY};
  }
}

void MainMenu::OnUpdate() {
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) Close();
}

// Only the settings page goes back a step; in the other modes this quits where the platform allows
// it.
void MainMenu::Close() {
  if (Mode == InterfaceMode::Settings) {
    Mode = InterfaceMode::MainMenu;
  } else if (Interface::IsClosable()) {
    engine::Application::Quit();
  }
}

// Later drawing covers earlier drawing, so the background comes first and the banner last. While a
// scene loads no page is drawn, so no button can start a second load.
void MainMenu::OnGui() {
  DrawBackground();
  if (engine::Scenes::IsLoading()) {
    DrawLoad();
  } else {
    switch (Mode) {
      case InterfaceMode::MainMenu:
        DrawStartMenu();
        break;
      case InterfaceMode::Settings:
        DrawOptions();
        break;
      case InterfaceMode::LevelSelect:
        DrawLevelChoose();
        break;
      case InterfaceMode::MultiplayerSelect:
        DrawNetworkSelect();
        break;
      default:
        break;
    }
  }
  DrawBanner();
}

void MainMenu::DrawLoad() { ShadowLabel(loadingRect, Localizator::GetString("Loading...")); }

void MainMenu::DrawBackground() {
  if (MainMenuBackground) engine::GUI::DrawTexture(fullScreen, MainMenuBackground);
  if (MainMenuTitle) engine::GUI::DrawTexture(titleScreen, MainMenuTitle);
}

// Draws the named button and reports its click; an unknown type draws nothing and gives false. The
// texts passed to Localizator are ids in the translations table, so changing one here needs the
// same change there.
bool MainMenu::DrawButton(std::string_view type) {
  const float dx = Interface::defaultButtonSizeX();
  if (type == "P") {
    return DrawPartedButton(
        onePlayerRect, LeftPlayPart, Multiplayer() ? RightOnePart : RightOnePartBlank, CenterPart,
        Localizator::GetString(Multiplayer() ? "Single player" : "Play"), 1.5f * dx);
  }
  if (type == "MP") {
    return DrawPartedButton(twoPlayerRect, LeftPlayPart, RightTwoPart, CenterPart,
                            Localizator::GetString("Multiplayer"), 2.5f * dx);
  }
  return false;
}

void MainMenu::DrawStartMenu() {
  if (DrawButton("P")) {
    // Without level selection the button starts level 0 at once, which is the scene with build
    // index 1.
    if (LevelChange)
      Mode = InterfaceMode::LevelSelect;
    else
      LevelLoader::LoadLevel(0);
  }
  if (Multiplayer() && DrawButton("MP")) {
    if (IsOneMultiplayerMode()) {
      engine::Scenes::LoadScene(BTMultiplayer ? BTMutliplayerScene : WFMultiplayerScene);
    } else {
      SoundPlayer::PlaySound("click");
      // The switch in OnGui has already picked this page, so the new one appears from the next GUI
      // pass.
      Mode = InterfaceMode::MultiplayerSelect;
    }
  }
  // IsClosable is tested first, so where quitting is not possible the close button is not even
  // drawn.
  if (Interface::IsClosable() && Button(rightTopButton, CloseButton)) engine::Application::Quit();
  if (Button(leftTopButton, OptionsButton)) {
    SoundPlayer::PlaySound("click");
    Mode = InterfaceMode::Settings;
  }
}

void MainMenu::DrawLevelChoose() {
  // Holds the highest open level: with 2 stored, levels 0 to 2 can be started and level 3 is
  // locked. It is read again in every pass, so a changed value shows at once.
  const int completed = engine::Prefs::GetInt(PROGRESS_PREF, 0);
  for (std::size_t i = 0; i < Levels.size() && i < levelsRects.size(); ++i) {
    const int level = static_cast<int>(i);
    // A level whose scene is not in the scene list (one of a content package not loaded yet)
    // shows as locked too: starting it would load nothing.
    const bool available = level + 1 < engine::Scenes::sceneCountInBuildSettings();
    if ((LockedLevels && level > completed) || !available) {
      Button(levelsRects[i], LockedButton);  // a locked level ignores its click
    } else if (Button(levelsRects[i], Levels[i])) {
      LevelLoader::LoadLevel(level);
    }
  }
  if (Button(rightTopButton, BackButton)) {
    SoundPlayer::PlaySound("click");
    Mode = InterfaceMode::MainMenu;
  }
}

void MainMenu::DrawNetworkSelect() {
  // Placed on the whole screen, not on the area above the banner.
  const float dx = Interface::defaultButtonSizeX();
  const float dy = Interface::defaultButtonSizeY();
  const int halfWPixels = engine::Screen::width() / 2;
  const auto halfW = static_cast<float>(halfWPixels);
  const int halfHPixels = engine::Screen::height() / 2;
  const auto halfH = static_cast<float>(halfHPixels);
  // The two buttons stand a quarter unit either side of the middle. At 1280 x 800 this one covers
  // x 415 to 615 and the other 665 to 865, both from y 300 to 500.
  if (BTMultiplayer && Button({halfW - 2.25f * dx, halfH - dy, 2.0f * dx, 2.0f * dy}, BTButton)) {
    engine::Scenes::LoadScene(BTMutliplayerScene);
  }
  if (WFMultiplayer && Button({halfW + 0.25f * dx, halfH - dy, 2.0f * dx, 2.0f * dy}, WFButton)) {
    engine::Scenes::LoadScene(WFMultiplayerScene);
  }
  if (Button(rightTopButton, BackButton)) {
    SoundPlayer::PlaySound("click");
    Mode = InterfaceMode::MainMenu;
  }
}

bool MainMenu::GetMusicButton() {
  if (!Button(centerLeftButton, MusicPlayer::Enabled ? MusicButtonOn : MusicButtonOff))
    return false;
  SoundPlayer::PlaySound("click");
  MusicPlayer::Enabled = !MusicPlayer::Enabled;
  // The audio source on the menu's own object, if there is one, follows the switch at once; no
  // restart of the scene is needed.
  if (auto* source = GetComponent<engine::AudioSource>()) source->SetEnabled(MusicPlayer::Enabled);
  SaveSoundSettings();
  return true;
}

bool MainMenu::GetSoundButton() {
  // Without a music player there is no music button beside it, so this one moves to the centre.
  const engine::Rect& rect = MusicPlayer::IsAvailable ? centerRightButton : centerButton;
  if (!Button(rect, SoundPlayer::Enabled ? SoundButtonOn : SoundButtonOff)) return false;
  // Requested before the switch changes: turning effects off still clicks, turning them on does
  // not.
  SoundPlayer::PlaySound("click");
  SoundPlayer::Enabled = !SoundPlayer::Enabled;
  SaveSoundSettings();
  return true;
}

// The image shows the scheme now in use, not the one a click would choose.
bool MainMenu::GetControlsButton() {
  if (!Button(controlsButton, Interface::UseAccelerometer ? AccelerometerButton : ArrowsButton))
    return false;
  SoundPlayer::PlaySound("click");
  Interface::UseAccelerometer = !Interface::UseAccelerometer;
  SaveControlsSettings();
  return true;
}

// The results of the three setting buttons are not needed here, because each one applies and
// stores its own change.
void MainMenu::DrawOptions() {
  if (MusicPlayer::IsAvailable) GetMusicButton();
  GetSoundButton();
  if (ControlsChoice) GetControlsButton();
  if (Button(rightTopButton, BackButton)) {
    SoundPlayer::PlaySound("click");
    Mode = InterfaceMode::MainMenu;
  }
}
