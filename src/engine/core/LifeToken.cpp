#include "engine/core/LifeToken.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

#include "engine/core/PerThreadPool.hpp"

namespace engine {
namespace {

// Room for a token's shared block (its counts and the char it owns); a bigger one, on a library
// whose blocks are larger, comes from the heap instead. Slabs are aligned to their size, and each
// one's first slot names the pool it belongs to, so that a block finds its way home from any
// thread without carrying a pointer of its own.
constexpr std::size_t kSlotBytes = 24;
constexpr std::size_t kSlabBytes = std::size_t{16} * 1024;

struct FreeSlot {
  FreeSlot* next;
};

class TokenPool;

struct SlabHeader {
  TokenPool* home;
};
static_assert(sizeof(SlabHeader) <= kSlotBytes);

// One per thread that makes tokens.
class TokenPool : public PerThreadPool<TokenPool> {
 public:
  // The pool a slot of some thread's slab belongs to.
  static TokenPool& HomeOf(void* slot) {
    const std::uintptr_t intoSlab = reinterpret_cast<std::uintptr_t>(slot) & (kSlabBytes - 1);
    return *reinterpret_cast<SlabHeader*>(static_cast<char*>(slot) - intoSlab)->home;
  }

  // On the pool's own thread only.
  void* Take() {
    if (free_ == nullptr) free_ = returned_.exchange(nullptr, std::memory_order_acquire);
    if (FreeSlot* slot = free_) {
      free_ = slot->next;
      return slot;
    }
    if (left_ < kSlotBytes) {
      cursor_ = static_cast<char*>(::operator new (kSlabBytes, std::align_val_t{kSlabBytes}));
      new (cursor_) SlabHeader{this};
      cursor_ += kSlotBytes;
      left_ = kSlabBytes - kSlotBytes;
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
    if (OnItsThread()) {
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
  FreeSlot* free_ = nullptr;
  std::atomic<FreeSlot*> returned_{nullptr};
  char* cursor_ = nullptr;
  std::size_t left_ = 0;
};

// Holds nothing: a slot's pool is found from its address.
template <class T>
struct TokenAllocator {
  using value_type = T;
  TokenAllocator() = default;
  template <class U>
  TokenAllocator(const TokenAllocator<U>& /*other*/) {}

  static constexpr bool kInSlot = sizeof(T) <= kSlotBytes && alignof(T) <= alignof(FreeSlot);

  T* allocate(std::size_t n) {
    if (n != 1 || !kInSlot) return static_cast<T*>(::operator new(n * sizeof(T)));
    return static_cast<T*>(TokenPool::OfThisThread().Take());
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (n != 1 || !kInSlot) {
      ::operator delete(p);
    } else {
      TokenPool::HomeOf(p).GiveBack(p);
    }
  }
  template <class U>
  bool operator==(const TokenAllocator<U>& /*other*/) const {
    return true;
  }
};

}  // namespace

std::shared_ptr<const void> NewLifeToken() {
  return std::allocate_shared<char>(TokenAllocator<char>{}, '\0');
}

}  // namespace engine
