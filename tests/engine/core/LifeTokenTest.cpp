#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "engine/core/LifeToken.hpp"

namespace engine {
namespace {

TEST(LifeTokenTest, HandlesExpireWhenTheOwnerLetsGoAndNotBefore) {
  auto first = NewLifeToken();
  auto second = NewLifeToken();
  const std::weak_ptr<const void> watchFirst = first;
  const std::weak_ptr<const void> watchSecond = second;
  EXPECT_NE(first.get(), second.get());
  first.reset();
  EXPECT_TRUE(watchFirst.expired());
  EXPECT_FALSE(watchSecond.expired());
}

// Web requests' callbacks drop their handles on their own thread, often after the object died;
// the blocks they free must come back whole to the thread that makes tokens, and tokens made
// there meanwhile must stay independent of them.
TEST(LifeTokenTest, HandlesReleasedOnOtherThreadsReturnTheirBlocksSafely) {
  constexpr int kRounds = 20;
  constexpr int kPerRound = 500;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<std::weak_ptr<const void>> handles;
    std::vector<std::shared_ptr<const void>> owners;
    for (int i = 0; i < kPerRound; ++i) {
      owners.push_back(NewLifeToken());
      handles.emplace_back(owners.back());
    }
    owners.clear();  // every object dies; only the other thread's handles keep the blocks
    std::thread releaser([moved = std::move(handles)]() mutable {
      for (auto& h : moved) {
        EXPECT_TRUE(h.expired());
        h.reset();
      }
    });
    // Tokens made while the other thread hands blocks back.
    std::vector<std::shared_ptr<const void>> fresh;
    for (int i = 0; i < kPerRound; ++i) fresh.push_back(NewLifeToken());
    releaser.join();
    std::set<const void*> distinct;
    for (const auto& t : fresh) distinct.insert(t.get());
    EXPECT_EQ(distinct.size(), fresh.size());
    const std::weak_ptr<const void> watch = fresh.front();
    fresh.clear();
    EXPECT_TRUE(watch.expired());
  }
}

// A thread that makes tokens (a test's engine, say) may end before its tokens do.
TEST(LifeTokenTest, TokensOutliveTheThreadThatMadeThem) {
  std::vector<std::shared_ptr<const void>> made;
  std::thread maker([&made] {
    for (int i = 0; i < 100; ++i) made.push_back(NewLifeToken());
  });
  maker.join();
  std::vector<std::weak_ptr<const void>> handles(made.begin(), made.end());
  made.clear();
  for (const auto& h : handles) EXPECT_TRUE(h.expired());
}

}  // namespace
}  // namespace engine
