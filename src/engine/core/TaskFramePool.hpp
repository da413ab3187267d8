#pragma once
// Memory of task coroutine frames. Tasks come and go by the thousand (one per component of a large
// scene), so frames come from per-size free lists cut out of blocks rather than from one heap call
// each: starting and ending a task costs a few stores, and frames started together lie together.
// A size's blocks go back to the heap, all but its first, once none of its frames is in use.
// Safe from any thread: each thread cuts frames from blocks of its own without a lock, and a
// frame freed on another thread is handed back to the one that made it, which reuses it once its
// own free list runs out.

#include <cstddef>

namespace engine {

class TaskFramePool {
 public:
  /// `size` bytes, aligned as `operator new` aligns; sizes above 1 KiB come from the heap itself.
  static void* Allocate(std::size_t size);
  /// Gives back `frame`, which `Allocate(size)` returned.
  static void Free(void* frame, std::size_t size) noexcept;
  /// Blocks the calling thread's pool holds now, over all sizes.
  static std::size_t blocks();
};

}  // namespace engine
