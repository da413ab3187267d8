#include "screens/LevelLoader.hpp"

#include "engine/core/Scenes.hpp"

void LevelLoader::LoadLevel(int i) {
  // Every platform of this engine can load in the background, so the synchronous road is unused.
  engine::Scenes::LoadSceneAsync(i + 1);
}
