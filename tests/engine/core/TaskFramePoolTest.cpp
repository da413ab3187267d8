// The pool task frames come from: frames of every size stay apart and intact, and a size's
// blocks go back once its frames are all free.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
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

}  // namespace
