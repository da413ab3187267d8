#pragma once
// A list of objects to pick from, by index or at random (GameplayRandom).

#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/math/RandomIndex.hpp"
#include "gameplay/GameplayComponents.hpp"

class RandomFactory {
 public:
  std::vector<engine::Ref<engine::SceneObject>> Objects;

  /// Objects[i], or empty when i is outside 0..length-1.
  engine::Ref<engine::SceneObject> Get(int i) const {
    if (i < 0 || i >= static_cast<int>(Objects.size())) return {};
    return Objects[static_cast<std::size_t>(i)];
  }
  /// One entry at random; empty for an empty list.
  engine::Ref<engine::SceneObject> GetRandom() const {
    if (Objects.empty()) return {};
    return Objects[engine::RandomIndex(GameplayRandom(), Objects.size())];
  }
};
