#include "engine/core/ComponentPool.hpp"

#include <array>

namespace engine::component_pool {
namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kLargest = 1024;  // bigger components go to the ordinary heap
constexpr std::size_t kSlabBytes = std::size_t{64} * 1024;
// Slabs start a cache line, so blocks of a size that is a multiple of it start one too.
constexpr std::size_t kLine = 64;

struct FreeBlock {
  FreeBlock* next;
};

struct Pool {
  std::array<FreeBlock*, kLargest / kGranule + 1> free{};
  std::array<char*, kLargest / kGranule + 1> cursor{};
  std::array<std::size_t, kLargest / kGranule + 1> left{};
};

// Never destroyed: components may outlive every static destructor's turn.
Pool& ThePool() {
  static Pool* pool = new Pool;
  return *pool;
}

// Rounds up: 40 bytes give class 3, a 48-byte block, and 1024 give class 64, the arrays' last
// index.
std::size_t ClassOf(std::size_t bytes) { return (bytes + kGranule - 1) / kGranule; }

}  // namespace

void* Allocate(std::size_t bytes) {
  if (bytes > kLargest) return ::operator new(bytes);
  Pool& pool = ThePool();
  const std::size_t c = ClassOf(bytes);
  if (FreeBlock* block = pool.free[c]) {
    pool.free[c] = block->next;
    return block;
  }
  const std::size_t size = c * kGranule;
  if (pool.left[c] < size) {
    pool.cursor[c] = static_cast<char*>(::operator new (kSlabBytes, std::align_val_t{kLine}));
    pool.left[c] = kSlabBytes;
  }
  void* block = pool.cursor[c];
  pool.cursor[c] += size;
  pool.left[c] -= size;
  return block;
}

void Free(void* block, std::size_t bytes) noexcept {
  if (block == nullptr) return;
  if (bytes > kLargest) {
    ::operator delete(block);
    return;
  }
  Pool& pool = ThePool();
  const std::size_t c = ClassOf(bytes);
  auto* free = static_cast<FreeBlock*>(block);
  free->next = pool.free[c];
  pool.free[c] = free;
}

}  // namespace engine::component_pool
