#pragma once
// The screen mode every immediate-mode screen keeps in its `Mode` field. The values are stored
// as 32-bit integers and read by scene files by number or name; they must not be renumbered.

#include <cstdint>
#include <string>
#include <vector>

/// Which page or in-game state a screen shows. `Loose` (9) is the game-over screen.
enum class InterfaceMode : std::int32_t {
  None = 0,
  MainMenu = 1,
  Settings = 2,
  LevelSelect = 3,
  MultiplayerSelect = 4,
  Lobby = 5,
  /// A level is being played; gameplay and controls act only in this mode.
  Game = 6,
  GameMenu = 7,
  Win = 8,
  Loose = 9,
};

/// The names by value, for scene files ("Game" or 6).
inline const std::vector<std::string>& InterfaceModeNames() {
  static const std::vector<std::string> names = {
      "None",  "MainMenu", "Settings", "LevelSelect", "MultiplayerSelect",
      "Lobby", "Game",     "GameMenu", "Win",         "Loose"};
  return names;
}
