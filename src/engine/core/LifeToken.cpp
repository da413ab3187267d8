#include "engine/core/LifeToken.hpp"

#include <atomic>
#include <cstddef>
#include <new>

namespace engine {
namespace {

// Room for a token's shared block (its counts and a copy of the allocator); a bigger one, on a
// library whose blocks are larger, comes from the heap instead.
constexpr std::size_t kSlotBytes = 32;
constexpr std::size_t kSlabBytes = std::size_t{16} * 1024;

struct FreeSlot {
  FreeSlot* next;
};

// One per thread that makes tokens. Never destroyed: a token may outlive its thread.
class TokenPool {
 public:
  // The calling thread's pool; made on first use.
  static TokenPool& OfThisThread() {
    if (mine_ == nullptr) mine_ = new TokenPool;
    return *mine_;
  }

  // On the pool's own thread only.
  void* Take() {
    if (free_ == nullptr) free_ = returned_.exchange(nullptr, std::memory_order_acquire);
    if (FreeSlot* slot = free_) {
      free_ = slot->next;
      return slot;
    }
    if (left_ < kSlotBytes) {
      cursor_ = static_cast<char*>(::operator new(kSlabBytes));
      left_ = kSlabBytes;
    }
    void* slot = cursor_;
    cursor_ += kSlotBytes;
    left_ -= kSlotBytes;
    return slot;
  }

  // On any thread. The pool's own thread takes the slot back at once; others hand it over, and
  // the owner collects all that were handed over in one exchange (so no slot is ever popped
  // from that list concurrently).
  void GiveBack(void* block) noexcept {
    auto* slot = static_cast<FreeSlot*>(block);
    if (mine_ == this) {
      slot->next = free_;
      free_ = slot;
      return;
    }
    FreeSlot* head = returned_.load(std::memory_order_relaxed);
    do {
      slot->next = head;
    } while (!returned_.compare_exchange_weak(head, slot, std::memory_order_release,
                                              std::memory_order_relaxed));
  }

 private:
  static thread_local TokenPool* mine_;

  FreeSlot* free_ = nullptr;
  std::atomic<FreeSlot*> returned_{nullptr};
  char* cursor_ = nullptr;
  std::size_t left_ = 0;
};

thread_local TokenPool* TokenPool::mine_ = nullptr;

// Carries the pool the block came from, so that the block finds its way home from any thread.
template <class T>
struct TokenAllocator {
  using value_type = T;
  explicit TokenAllocator(TokenPool& pool) : home(&pool) {}
  template <class U>
  TokenAllocator(const TokenAllocator<U>& other) : home(other.home) {}

  T* allocate(std::size_t n) {
    if (n * sizeof(T) > kSlotBytes || alignof(T) > alignof(std::max_align_t)) {
      return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    return static_cast<T*>(home->Take());
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (n * sizeof(T) > kSlotBytes || alignof(T) > alignof(std::max_align_t)) {
      ::operator delete(p);
    } else {
      home->GiveBack(p);
    }
  }
  template <class U>
  bool operator==(const TokenAllocator<U>& other) const {
    return home == other.home;
  }

  TokenPool* home;
};

}  // namespace

std::shared_ptr<const void> NewLifeToken() {
  return std::allocate_shared<char>(TokenAllocator<char>(TokenPool::OfThisThread()), '\0');
}

}  // namespace engine
