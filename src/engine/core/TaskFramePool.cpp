#include "engine/core/TaskFramePool.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <new>

#include "engine/core/PerThreadPool.hpp"

namespace engine {

namespace {

constexpr std::size_t kGranule = 32;
constexpr std::size_t kLargest = 1024;
constexpr std::size_t kClasses = kLargest / kGranule;
// Blocks are made of pages aligned to their size, so that a frame finds the head of its page
// (and the pool it belongs to) from its own address.
constexpr std::size_t kPageBytes = std::size_t{16} * 1024;
constexpr std::size_t kLargestBlockPages = 256;

struct FreeFrame {
  FreeFrame* next;
};

class FramePool;

// The head of each page; its frames follow it, from a cache line's start: a frame of one line's
// size takes one line, not two. The first page's head also links its block to the one made
// before it.
struct alignas(64) Page {
  FramePool* home;
  Page* olderBlock;
  std::size_t pages;  // of the block, in the first page's head
};

std::byte* FramesOf(Page* page) { return reinterpret_cast<std::byte*>(page) + sizeof(Page); }

Page* PageOf(void* frame) {
  const std::uintptr_t intoPage = reinterpret_cast<std::uintptr_t>(frame) & (kPageBytes - 1);
  return reinterpret_cast<Page*>(static_cast<std::byte*>(frame) - intoPage);
}

struct SizeClass {
  FreeFrame* free = nullptr;
  // Frames given back on other threads, taken over by the pool's own thread when its free list
  // runs out (so no frame is ever popped from this list concurrently).
  std::atomic<FreeFrame*> returned{nullptr};
  Page* newest = nullptr;       // the newest block
  Page* page = nullptr;         // the page of it that frames are being cut from
  std::size_t pagesLeft = 0;    // of the newest block, after that page
  std::byte* unused = nullptr;  // frames of that page never handed out yet
  std::byte* end = nullptr;
  std::size_t live = 0;  // handed out and not given back to this thread
  std::size_t nextPages = 1;
};

// One per thread that makes frames, so that making and freeing one takes no lock.
class FramePool : public PerThreadPool<FramePool> {
 public:
  // On the pool's own thread only.
  void* Take(std::size_t index) {
    SizeClass& c = classes_[index];
    if (c.free == nullptr && c.returned.load(std::memory_order_relaxed) != nullptr) {
      c.free = c.returned.exchange(nullptr, std::memory_order_acquire);
      for (const FreeFrame* f = c.free; f != nullptr; f = f->next) --c.live;
    }
    void* frame = nullptr;
    if (c.free != nullptr) {
      frame = c.free;
      c.free = c.free->next;
    } else {
      const std::size_t bytes = (index + 1) * kGranule;
      if (c.end - c.unused < static_cast<std::ptrdiff_t>(bytes)) NextPage(c);
      frame = c.unused;
      c.unused += bytes;
    }
    ++c.live;
    return frame;
  }

  // On any thread. The pool's own thread takes the frame back at once; others hand it over.
  void GiveBack(void* frame, std::size_t index) noexcept {
    SizeClass& c = classes_[index];
    if (OnItsThread()) {
      c.free = new (frame) FreeFrame{c.free};
      if (--c.live == 0 && c.newest->olderBlock != nullptr) Shrink(c);
      return;
    }
    auto* given = new (frame) FreeFrame{c.returned.load(std::memory_order_relaxed)};
    while (!c.returned.compare_exchange_weak(given->next, given, std::memory_order_release,
                                             std::memory_order_relaxed)) {
    }
  }

  std::size_t blocks() const {
    std::size_t count = 0;
    for (const SizeClass& c : classes_) {
      for (const Page* b = c.newest; b != nullptr; b = b->olderBlock) ++count;
    }
    return count;
  }

 private:
  void NextPage(SizeClass& c) {
    if (c.pagesLeft > 0) {
      --c.pagesLeft;
      c.page = new (reinterpret_cast<std::byte*>(c.page) + kPageBytes) Page{this, nullptr, 0};
    } else {
      const std::size_t pages = c.nextPages;
      const std::size_t bytes = pages * kPageBytes;
      void* memory = ::operator new (bytes, std::align_val_t{kPageBytes});
      c.newest = new (memory) Page{this, c.newest, pages};
      c.page = c.newest;
      c.pagesLeft = pages - 1;
      c.nextPages = std::min(pages * 2, kLargestBlockPages);
    }
    c.unused = FramesOf(c.page);
    c.end = reinterpret_cast<std::byte*>(c.page) + kPageBytes;
  }

  // With no frame in use, keeps only the first (smallest) block, all of it unused again.
  static void Shrink(SizeClass& c) {
    Page* first = c.newest;
    while (first->olderBlock != nullptr) {
      Page* older = first->olderBlock;
      first->~Page();
      ::operator delete (first, std::align_val_t{kPageBytes});
      first = older;
    }
    c.free = nullptr;
    c.newest = first;
    c.page = first;
    c.pagesLeft = first->pages - 1;
    c.unused = FramesOf(first);
    c.end = reinterpret_cast<std::byte*>(first) + kPageBytes;
    c.nextPages = std::min(first->pages * 2, kLargestBlockPages);
  }

  SizeClass classes_[kClasses];
};

}  // namespace

void* TaskFramePool::Allocate(std::size_t size) {
  if (size == 0 || size > kLargest) return ::operator new(size);
  return FramePool::OfThisThread().Take((size - 1) / kGranule);
}

void TaskFramePool::Free(void* frame, std::size_t size) noexcept {
  if (frame == nullptr) return;
  if (size == 0 || size > kLargest) {
    ::operator delete(frame);
    return;
  }
  PageOf(frame)->home->GiveBack(frame, (size - 1) / kGranule);
}

std::size_t TaskFramePool::blocks() {
  const FramePool* pool = FramePool::OfThisThreadIfAny();
  return pool != nullptr ? pool->blocks() : 0;
}

}  // namespace engine
