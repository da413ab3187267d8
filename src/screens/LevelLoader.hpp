#pragma once
// Starts a level of the build. Level i is the scene with build index i + 1: index 0 is the menu.

/// Static helper of the main menu's level buttons; it has no state.
class LevelLoader {
 public:
  /// Starts level `i` (build index i + 1) with an asynchronous load, so the menu can show
  /// "Loading..." until it takes effect at the end of the next frame.
  static void LoadLevel(int i);
};
