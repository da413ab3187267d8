#pragma once
// Loads the game's content package of asset bundles and then opens `nextSceneName`. The start-up
// host adds it to its own object when asset bundles are enabled and pushes the scene name into
// `nextSceneName` every frame. The statics are per process; `ResetStatics()` puts them back.

#include <string>

#include "engine/core/Component.hpp"

namespace CustomCode {

class CustomResourcesManagerAssetBundles : public engine::Component {
 public:
  /// Scene to open once the package is loaded; empty names no scene.
  static inline std::string nextSceneName;

  /// Back to the start of the process (test fixtures).
  static void ResetStatics();
};

}  // namespace CustomCode
