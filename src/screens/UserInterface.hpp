#pragma once
// The in-game HUD of every level scene: keeps the level's Mode (Game, GameMenu, Win, Loose),
// draws the pause button, the pause menu, the win screen (with the animated cup in both bottom
// corners and fireworks where the level enables them) and the game-over screen, sets the global
// time scale for each mode, stores the level progress under "completed" and loads the menu
// (build index 0), the current level again, or the next one (index LevelNumber + 1).
//
// Gameplay and the controls find it through `Instance`. Times are real seconds since start-up
// (not scaled). Rectangles are GUI pixels, origin top-left, y down.

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/ObjectTemplate.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/Texture2D.hpp"
#include "screens/ParentInterface.hpp"

namespace engine {
class AudioClip;
}

class UserInterface : public ParentInterface {
 public:
  /// Stored preference: the highest level number finished.
  static constexpr const char* COMPLETED_KEY = "completed";

  // --- Fields, in declaration order (scene values where noted) --------------------------------
  /// The HUD of the current level; empty once it is gone.
  static inline engine::Ref<UserInterface> Instance;
  /// Not used.
  bool ShowOldScores = false;
  /// (scene) The win screen stores the progress.
  bool CompletedLevelStore = false;
  /// (scene) When not empty, the next button loads this scene instead of the next level.
  std::string GarageScene;
  /// (scene) This level's number, which is also its build index.
  int LevelNumber = 1;
  /// Not used.
  int OldScores = 0;
  engine::TexturePtr PlayButton, NextLevelButton, PauseButton, MenuButton, RestartButton;
  /// (scene) Time scales of the pause menu, the win screen and the game-over screen.
  float PauseTimeScale = 0.0f;
  float WinTimeScale = 0.0f;
  float GameOverTimeScale = 0.0f;
  /// (scene) Cup size in unit buttons.
  float CupSize = 7.5f;
  /// (scene) Show the cup animation on the win screen.
  bool ShowCup = true;
  /// (scene) Show fireworks on the win screen.
  bool ShowFireworks = false;
  /// (scene) One firework; carries a SalutSprite.
  engine::TemplateRef salutTemplate;
  /// Firework frames (Resources/Sprites/Salut).
  std::vector<engine::SpritePtr> salut;
  /// Cup frames for the right and the (mirrored) left corner.
  std::vector<engine::TexturePtr> cup, leftCup;
  /// (scene) Seconds between firework bursts.
  float salutSpawnDelay = 0.5f;
  /// Real time of the last burst.
  float lastTime = 0.0f;
  /// (scene) Seconds per cup frame.
  float cupDelay = 0.0f;
  /// Current cup frame.
  int currentCupTexture = 0;
  /// Real time of the last cup frame change.
  float cupLastTime = 0.0f;
  /// Not used.
  bool cupSpawned = false;
  /// (scene, resource paths) Played by Win() / Loose() by the clip's name.
  std::shared_ptr<const engine::AudioClip> WinSound, LooseSound;

  UserInterface();

  /// Scene fields: the base's, and "ShowOldScores", "CompletedLevelStore", "GarageScene",
  /// "LevelNumber", "OldScores", "PauseTimeScale", "WinTimeScale", "GameOverTimeScale",
  /// "CupSize", "ShowCup", "ShowFireworks", "salutTemplate", "salutSpawnDelay", "cupDelay",
  /// "WinSound", "LooseSound" (resource paths of audio clips, or null).
  void BindFields(engine::FieldBinder& binder) override;

  /// Fetches the button images from the user-interface textures, then the win animations. A
  /// missing texture throws (std::out_of_range) and leaves the rest unset.
  void Load();
  /// Cup frames (textures named "00..."), the mirrored copy, and the firework sprites.
  void LoadWinAnimations();
  /// LeftUpText (middle-left) and CenterText as shadowed labels when not empty.
  void DrawCommonInfo();
  /// The win screen; runs in every GUI pass in Win.
  void OnWin();
  /// Raises "completed" to LevelNumber (and writes it at once) only when it grows.
  void SaveProgress();
  /// A burst of `count` fireworks, at most one burst per salutSpawnDelay.
  void SpawnSalut(int count);
  /// Draws the cup in both bottom corners and advances its frame by real time.
  void SpawnCup();
  /// The game-over screen; runs in every GUI pass in Loose.
  void OnGameOver();
  /// The pause menu; runs in every GUI pass in GameMenu.
  void DrawMenu();
  void DrawPauseButton();
  /// Enters Win (once) and plays WinSound's clip by name.
  void Win();
  /// Enters Loose (once) and plays LooseSound's clip by name.
  void Loose();

  /// Back to a fresh process: no Instance, the random source re-seeded. For test fixtures.
  static void ResetStatics();

 protected:
  void OnCreate() override;
  void OnStart() override;
  /// The back key: Win/Loose -> menu, Game -> pause menu, pause menu -> Game.
  void OnUpdate() override;
  void OnGui() override;
  void OnDestroy() override;

 private:
  void LoadMenu();
  void RestartLevel();
};

/// Random source of the game screens (fireworks), seeded the same in every process.
std::mt19937& ScreensRandom();
