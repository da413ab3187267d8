#pragma once
// A random element of any sequence (GameplayRandom). The sequence must not be empty.

#include <iterator>
#include <vector>

#include "engine/math/RandomIndex.hpp"
#include "engine/platform/Check.hpp"
#include "gameplay/GameplayComponents.hpp"

class RandomExtensions {
 public:
  /// A copy of an element at a random index from 0 to count - 1.
  template <class Sequence>
  static auto Rnd(const Sequence& items) {
    using Element = std::decay_t<decltype(*std::begin(items))>;
    const std::vector<Element> list(std::begin(items), std::end(items));
    if (!ENGINE_CHECK(!list.empty(), "Rnd needs at least one element")) return Element{};
    return list[engine::RandomIndex(GameplayRandom(), list.size())];
  }
};
