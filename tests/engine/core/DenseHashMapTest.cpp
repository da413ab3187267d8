/*
 * Runs the dense map beside a std::map that serves as the model and compares the two in both
 * directions. The random test mixes inserts, erases and clears over a small key range, once with
 * the default hash and once with a crowded one that forces collisions. Smaller tests pin the empty
 * map, growth by Reserve and the move made by Erase. Entries are addressed by index, and an Erase
 * may put another entry at an index.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <utility>

#include "engine/core/DenseHashMap.hpp"

namespace engine {
namespace {

// Few distinct hashes: long probe runs that wrap around the end of the index, where erasing
// must shift the right entries back.
struct CrowdedHash {
  // The 301 keys of the random test share seven hashes, 43 keys to each.
  std::size_t operator()(int key) const { return static_cast<std::size_t>(key % 7); }
};

template <class Map>
void ExpectSameAs(Map& map, const std::map<int, int>& model) {
  ASSERT_EQ(map.size(), model.size());
  for (const auto& [key, value] : model) {
    const std::size_t index = map.IndexOf(key);
    ASSERT_NE(index, Map::npos) << "key " << key;
    EXPECT_EQ(map.At(index).first, key);
    EXPECT_EQ(map.At(index).second, value) << "key " << key;
  }
  // The other direction: no entry may remain that the model does not have.
  for (const auto& [key, value] : map.entries()) EXPECT_EQ(model.count(key), 1u) << "key " << key;
}

template <class Map>
void RandomOperationsAgreeWithAnOrderedMap(unsigned seed) {
  Map map;
  std::map<int, int> model;
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> keys(0, 300);
  for (int round = 0; round < 6; ++round) {
    for (int i = 0; i < 3000; ++i) {
      const int key = keys(random);
      // About a third of the steps erase. With 3000 steps on 301 keys, both present and missing
      // keys come up for either operation.
      if (random() % 3 == 0) {
        EXPECT_EQ(map.Erase(key), model.erase(key) == 1) << "key " << key;
      } else {
        const auto [index, inserted] = map.TryEmplace(key);
        EXPECT_EQ(inserted, model.count(key) == 0) << "key " << key;
        if (inserted) {
          EXPECT_EQ(map.At(index).second, 0) << "a new value starts empty";
        }
        map.At(index).second += 1;
        model[key] += 1;
      }
      if (i % 500 == 0) ExpectSameAs(map, model);
    }
    ExpectSameAs(map, model);
    // Both ways of clearing: a few entries in a large index, and a full one.
    if (round % 2 == 0) {
      while (map.size() > 5) {
        // Copied, not bound by reference, because Erase removes the entry it is read from.
        const int key = map.entries().back().first;
        map.Erase(key);
        model.erase(key);
      }
    }
    map.Clear();
    model.clear();
    ExpectSameAs(map, model);
    for (int key = 0; key <= 300; ++key) EXPECT_EQ(map.IndexOf(key), Map::npos);
  }
}

TEST(DenseHashMapTest, RandomOperationsAgreeWithAnOrderedMap) {
  RandomOperationsAgreeWithAnOrderedMap<DenseHashMap<int, int>>(1);
  RandomOperationsAgreeWithAnOrderedMap<DenseHashMap<int, int, CrowdedHash>>(2);
}

TEST(DenseHashMapTest, AnEmptyMapFindsAndErasesNothing) {
  DenseHashMap<std::uint64_t, int> map;
  EXPECT_EQ(map.IndexOf(42), (DenseHashMap<std::uint64_t, int>::npos));
  EXPECT_FALSE(map.Erase(42));
  map.Clear();
  EXPECT_TRUE(map.empty());
}

TEST(DenseHashMapTest, ReservingKeepsEveryEntryFindable) {
  DenseHashMap<int, int> map;
  for (int key = 0; key < 20; ++key) map.At(map.TryEmplace(key).first).second = key;
  map.Reserve(1000);
  map.Reserve(10);  // never shrinks
  for (int key = 20; key < 1000; ++key) map.At(map.TryEmplace(key).first).second = key;
  ASSERT_EQ(map.size(), 1000u);
  for (int key = 0; key < 1000; ++key) EXPECT_EQ(map.At(map.IndexOf(key)).second, key);
}

TEST(DenseHashMapTest, ErasingMovesTheLastEntryIntoTheGap) {
  DenseHashMap<int, int> map;
  for (int key = 0; key < 4; ++key) map.At(map.TryEmplace(key).first).second = key * 10;
  ASSERT_TRUE(map.Erase(1));
  ASSERT_EQ(map.size(), 3u);
  // Of the keys 0, 1, 2, 3 the last one takes over index 1, so the order becomes 0, 3, 2, and
  // looking up key 3 has to lead to the new place.
  EXPECT_EQ(map.At(1).first, 3);
  EXPECT_EQ(map.At(map.IndexOf(3)).second, 30);
}

}  // namespace
}  // namespace engine
