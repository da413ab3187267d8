// The pool task frames come from: frames of every size stay apart and intact, a size's blocks go
// back once its frames are all free, and frames freed on another thread go back whole to the one
// that made them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "engine/core/TaskFramePool.hpp"

namespace {

struct Frame {
  void* memory;
  std::size_t size;
  unsigned char fill;
};

TEST(TaskFramePoolTest, FramesOfMixedSizesStayApartAndGoBackToOneBlockASize) {
  // Sizes on both sides of a size class's edge, the largest pooled size and heap-only sizes.
  const std::size_t sizes[] = {1, 24, 32, 33, 100, 1024, 1025, 5000};
  const std::size_t before = engine::TaskFramePool::blocks();
  std::vector<Frame> frames;
  for (int round = 0; round < 200; ++round) {
    for (const std::size_t size : sizes) {
      const auto fill = static_cast<unsigned char>(frames.size());
      void* memory = engine::TaskFramePool::Allocate(size);
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(memory) % alignof(std::max_align_t), 0u);
      std::memset(memory, fill, size);
      frames.push_back({memory, size, fill});
    }
  }
  EXPECT_GT(engine::TaskFramePool::blocks(), before + 4);
  for (const Frame& f : frames) {
    const auto* bytes = static_cast<const unsigned char*>(f.memory);
    ASSERT_EQ(bytes[0], f.fill);
    ASSERT_EQ(bytes[f.size - 1], f.fill);
  }
  // Every other one first, so that the free lists interleave, then the rest, newest first.
  for (std::size_t i = 0; i < frames.size(); i += 2) {
    engine::TaskFramePool::Free(frames[i].memory, frames[i].size);
  }
  for (std::size_t i = frames.size() - 1; i < frames.size(); i -= 2) {
    engine::TaskFramePool::Free(frames[i].memory, frames[i].size);
  }
  // The four pooled sizes keep one block each at most.
  EXPECT_LE(engine::TaskFramePool::blocks(), before + 4);
}

// A task's frame may end on another thread than the one that made it (a task object dropped by a
// callback, say), and the thread that made it may have ended by then.
TEST(TaskFramePoolTest, FramesFreedOnOtherThreadsGoBackToTheThreadThatMadeThem) {
  // A size no other frame of this program has, so that its free frames are this test's.
  constexpr std::size_t kSize = 900;
  constexpr int kCount = 2000;
  const std::size_t before = engine::TaskFramePool::blocks();
  std::vector<void*> handedOver;
  for (int i = 0; i < kCount; ++i) handedOver.push_back(engine::TaskFramePool::Allocate(kSize));
  const std::set<void*> handedOverSet(handedOver.begin(), handedOver.end());
  std::thread freer([&handedOver] {
    for (void* frame : handedOver) engine::TaskFramePool::Free(frame, kSize);
  });
  // Frames made here meanwhile stay apart from one another and intact.
  std::vector<void*> fresh;
  for (int i = 0; i < kCount; ++i) {
    fresh.push_back(engine::TaskFramePool::Allocate(kSize));
    std::memset(fresh.back(), i & 0xFF, kSize);
  }
  freer.join();
  for (int i = 0; i < kCount; ++i) {
    const auto* bytes = static_cast<const unsigned char*>(fresh[i]);
    ASSERT_EQ(bytes[0], i & 0xFF);
    ASSERT_EQ(bytes[kSize - 1], i & 0xFF);
  }
  EXPECT_EQ(std::set<void*>(fresh.begin(), fresh.end()).size(), fresh.size());
  // The frames handed back are made here again, the ones not yet reused first.
  std::vector<void*> again;
  for (void* frame : handedOverSet) {
    if (std::find(fresh.begin(), fresh.end(), frame) == fresh.end()) {
      again.push_back(engine::TaskFramePool::Allocate(kSize));
      EXPECT_EQ(handedOverSet.count(again.back()), 1u);
    }
  }
  for (void* frame : fresh) engine::TaskFramePool::Free(frame, kSize);
  for (void* frame : again) engine::TaskFramePool::Free(frame, kSize);
  EXPECT_LE(engine::TaskFramePool::blocks(), before + 1);

  // Frames of a thread that has ended are freed here.
  std::vector<void*> orphans;
  std::thread maker([&orphans] {
    for (int i = 0; i < kCount; ++i) orphans.push_back(engine::TaskFramePool::Allocate(kSize));
  });
  maker.join();
  EXPECT_EQ(std::set<void*>(orphans.begin(), orphans.end()).size(), orphans.size());
  for (void* frame : orphans) engine::TaskFramePool::Free(frame, kSize);
}

}  // namespace
