#pragma once
// The screen of the menu scene, with four pages kept in `Mode`: the start page (MainMenu), the
// settings page (Settings: music, sound effects, controls), the level grid (LevelSelect) and
// the multiplayer choice (MultiplayerSelect). It starts levels through LevelLoader (level i is
// build index i + 1), opens the multiplayer scenes by name and quits the application (except
// on iOS). On creation it reads the stored switches "MusicPlayer", "SoundPlayer" and, with
// ControlsChoice, "UseAccelerometer", and creates "completed" (level progress) with
// LockedLevels; the settings page writes the switches back.
//
// Rectangles are GUI pixels (origin top-left, y down), laid out once at start from the unit
// button size: unlike the base screen, the menu does not follow later screen-size changes.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/math/Rect.hpp"
#include "engine/render/Texture2D.hpp"
#include "screens/ParentInterface.hpp"

class MainMenu : public ParentInterface {
 public:
  /// Stored preference keys (integers).
  static constexpr std::string_view MUSIC_PREF = "MusicPlayer";
  static constexpr std::string_view SOUND_PREF = "SoundPlayer";
  static constexpr std::string_view CONTROLS_PREF = "UseAccelerometer";
  static constexpr std::string_view PROGRESS_PREF = "completed";

  /// The last main menu created; empty once it is destroyed.
  static inline engine::Ref<MainMenu> instace;

  // --- Scene values ---------------------------------------------------------------------------
  /// The settings page shows the controls button.
  bool ControlsChoice = false;
  /// The play button opens the level grid instead of starting level 0.
  bool LevelChange = false;
  /// Levels beyond the stored progress are locked.
  bool LockedLevels = false;
  /// Multiplayer mode BT is offered.
  bool BTMultiplayer = false;
  /// Multiplayer mode WF is offered.
  bool WFMultiplayer = false;
  /// Level button size in unit buttons.
  float LevelButtonSizeCoeff = 1.0f;
  /// Columns of the level grid (at least 1).
  int LevelChooseColumns = 3;
  /// Rows of the level grid, used only to centre it vertically.
  int LevelChooseRows = 1;
  /// Scene started for mode BT.
  std::string BTMutliplayerScene = "BTNetworkLoader";
  /// Scene started for mode WF.
  std::string WFMultiplayerScene = "WFNetworkLoader";
  /// Drawn over fullScreen when set.
  engine::TexturePtr MainMenuBackground;
  /// Drawn over titleScreen when set.
  engine::TexturePtr MainMenuTitle;
  /// One button image per level, in level order.
  std::vector<engine::TexturePtr> Levels;

  // --- Button images, loaded at start (null when missing) -------------------------------------
  engine::TexturePtr LockedButton, CloseButton, MusicButtonOn, SoundButtonOn, MusicButtonOff,
      SoundButtonOff, BackButton, OptionsButton, LeftPlayPart, RightOnePartBlank, RightOnePart,
      RightTwoPart, CenterPart, WFButton, BTButton;

  // --- Layout, computed at start --------------------------------------------------------------
  float levelButtonSizeX = 0.0f;
  float levelButtonSizeY = 0.0f;
  engine::Rect titleScreen;
  /// One rectangle per level; empty while there are no levels.
  std::vector<engine::Rect> levelsRects;
  engine::Rect loadingRect;
  /// Centre part of the play button.
  engine::Rect onePlayerRect;
  /// Centre part of the multiplayer button; unset without multiplayer.
  engine::Rect twoPlayerRect;
  /// Controls button images: tilt and left/right tap.
  engine::TexturePtr AccelerometerButton, ArrowsButton;
  engine::Rect controlsButton;

  /// The last main menu created, or null. Transient: do not keep the pointer.
  static MainMenu* Instance() { return instace.get(); }
  /// Either multiplayer mode is offered.
  bool Multiplayer() const { return BTMultiplayer || WFMultiplayer; }

  /// Scene fields: the base screen's, the flags and sizes above, "BTMutliplayerScene",
  /// "WFMultiplayerScene", and the images "MainMenuBackground", "MainMenuTitle" and "Levels"
  /// as texture names (a user-interface texture of that name, else a resources path).
  void BindFields(engine::FieldBinder& binder) override;

  /// The layout hook: InitElements.
  void Init() override;
  /// Fetches the button images from the user-interface textures; stops at the first missing one.
  void Load();
  /// Creates "completed" = 0 and writes the preferences at once when the key is absent.
  void InitProgress();
  /// Reads "MusicPlayer" (only where music exists) and "SoundPlayer" into the players' switches.
  void LoadSoundSettings();
  /// Stores the switches (not written to storage until the next save).
  void SaveSoundSettings();
  /// Stores "UseAccelerometer" (not written to storage until the next save).
  void SaveControlsSettings();
  /// Lays out the title, the play buttons, the controls button, "Loading..." and the level grid.
  void InitElements();
  /// Lays out the level grid: C columns centred horizontally, R rows centred vertically.
  void InitLevelButtons();
  /// Exactly one multiplayer mode is offered.
  bool IsOneMultiplayerMode() const;

  // Drawing: GUI pass only.
  void DrawLoad();
  void DrawBackground();
  void DrawStartMenu();
  void DrawLevelChoose();
  void DrawNetworkSelect();
  void DrawOptions();
  /// "P" draws the play button, "MP" the multiplayer button; true when clicked. Any other type
  /// draws nothing and gives false.
  bool DrawButton(std::string_view type);
  bool GetMusicButton();
  bool GetSoundButton();
  bool GetControlsButton();
  /// The back action: the settings page returns to the start page; elsewhere the application
  /// quits, except on iOS.
  void Close();

 protected:
  void OnCreate() override;
  void OnStart() override;
  /// Replaces the base step: only the back key (Escape), no re-layout.
  void OnUpdate() override;
  void OnGui() override;

 private:
  engine::TexturePtr ResolveTexture(const std::string& name) const;

  // Texture names from the scene file, resolved on creation.
  std::string backgroundName_;
  std::string titleName_;
  std::vector<std::string> levelNames_;
};
