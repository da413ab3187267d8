#include "engine/core/TaskFramePool.hpp"

#include <algorithm>
#include <atomic>
#include <new>
#include <thread>

namespace engine {

namespace {

constexpr std::size_t kGranule = 32;
constexpr std::size_t kLargest = 1024;
constexpr std::size_t kClasses = kLargest / kGranule;
constexpr std::size_t kFirstBlockFrames = 16;
constexpr std::size_t kLargestBlockFrames = 4096;

struct FreeFrame {
  FreeFrame* next;
};

// The head of a block; its frames follow it, from a cache line's start: a frame of two lines'
// size takes two lines, not three.
struct alignas(64) Block {
  Block* next;  // the block made before this one
  std::size_t frames;
};

struct SizeClass {
  FreeFrame* free = nullptr;
  Block* newest = nullptr;
  std::byte* unused = nullptr;  // frames of the newest block never handed out yet
  std::byte* end = nullptr;
  std::size_t live = 0;
  std::size_t nextFrames = kFirstBlockFrames;
};

// Trivially destructible on purpose: a task whose frame ends during the program's exit, after
// static destructors ran, still finds the pool intact.
struct Pool {
  std::atomic<bool> locked{false};
  SizeClass classes[kClasses];
};

constinit Pool pool;

class Lock {
 public:
  Lock() {
    while (pool.locked.exchange(true, std::memory_order_acquire)) std::this_thread::yield();
  }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;
  ~Lock() { pool.locked.store(false, std::memory_order_release); }
};

std::byte* FramesOf(Block* block) { return reinterpret_cast<std::byte*>(block) + sizeof(Block); }

void AddBlock(SizeClass& c, std::size_t bytes) {
  const std::size_t frames = c.nextFrames;
  void* memory = ::operator new (sizeof(Block) + frames * bytes, std::align_val_t{alignof(Block)});
  Block* block = new (memory) Block{c.newest, frames};
  c.newest = block;
  c.unused = FramesOf(block);
  c.end = c.unused + frames * bytes;
  c.nextFrames = std::min(frames * 2, kLargestBlockFrames);
}

// With no frame in use, keeps only the first (smallest) block, all of it unused again.
void Shrink(SizeClass& c, std::size_t bytes) {
  Block* first = c.newest;
  while (first->next != nullptr) {
    Block* older = first->next;
    first->~Block();
    ::operator delete (first, std::align_val_t{alignof(Block)});
    first = older;
  }
  c.free = nullptr;
  c.newest = first;
  c.unused = FramesOf(first);
  c.end = c.unused + first->frames * bytes;
  c.nextFrames = std::min(first->frames * 2, kLargestBlockFrames);
}

}  // namespace

void* TaskFramePool::Allocate(std::size_t size) {
  if (size == 0 || size > kLargest) return ::operator new(size);
  const std::size_t index = (size - 1) / kGranule;
  const std::size_t bytes = (index + 1) * kGranule;
  const Lock lock;
  SizeClass& c = pool.classes[index];
  void* frame = nullptr;
  if (c.free != nullptr) {
    frame = c.free;
    c.free = c.free->next;
  } else {
    if (c.unused == c.end) AddBlock(c, bytes);
    frame = c.unused;
    c.unused += bytes;
  }
  ++c.live;
  return frame;
}

void TaskFramePool::Free(void* frame, std::size_t size) noexcept {
  if (frame == nullptr) return;
  if (size == 0 || size > kLargest) {
    ::operator delete(frame);
    return;
  }
  const std::size_t index = (size - 1) / kGranule;
  const Lock lock;
  SizeClass& c = pool.classes[index];
  c.free = new (frame) FreeFrame{c.free};
  if (--c.live == 0 && c.newest->next != nullptr) Shrink(c, (index + 1) * kGranule);
}

std::size_t TaskFramePool::blocks() {
  const Lock lock;
  std::size_t count = 0;
  for (const SizeClass& c : pool.classes) {
    for (const Block* b = c.newest; b != nullptr; b = b->next) ++count;
  }
  return count;
}

}  // namespace engine
