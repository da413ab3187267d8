#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <vector>

#include "engine/math/RandomIndex.hpp"

namespace {

// The desktop build's picks must not change: our mapping draws what the desktop standard
// library's uniform distribution draws, from the same engine state, for every range the game
// uses and the awkward ones (a power of two, one short of it, ranges that reject often).
TEST(RandomIndexTest, MatchesTheDesktopLibrarysUniformDistribution) {
#if defined(__GLIBCXX__)
  const std::vector<std::size_t> counts{1,  2,    3,     5,           7,           10,
                                        64, 1000, 65537, 0x7fffffffu, 0x80000001u, 0xfffffffeu};
  for (const std::size_t count : counts) {
    std::mt19937 ours(12345u + static_cast<unsigned>(count));
    std::mt19937 theirs = ours;
    for (int draw = 0; draw < 2000; ++draw) {
      std::uniform_int_distribution<std::size_t> pick(0, count - 1);
      ASSERT_EQ(engine::RandomIndex(ours, count), pick(theirs)) << "count " << count;
    }
    EXPECT_EQ(ours, theirs) << "count " << count << ": a different number of draws";
  }
#else
  GTEST_SKIP() << "compares with libstdc++'s mapping, which this standard library does not have";
#endif
}

TEST(RandomIndexTest, StaysInRangeAndReachesEveryIndex) {
  std::mt19937 engine(7u);
  std::vector<int> seen(6, 0);
  for (int draw = 0; draw < 6000; ++draw) {
    const std::size_t index = engine::RandomIndex(engine, seen.size());
    ASSERT_LT(index, seen.size());
    ++seen[index];
  }
  for (const int hits : seen) EXPECT_GT(hits, 800);
}

}  // namespace
