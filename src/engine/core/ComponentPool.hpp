#pragma once
// Memory for components and scene objects: fixed-size blocks carved from large slabs, one free
// list per size class. Those made one after another sit next to each other in memory, so the
// frame's walks and a scene's unload stream through the cache instead of jumping across the
// heap, and freeing one costs a push on a list.

#include <cstddef>
#include <memory>
#include <new>

namespace engine {

namespace component_pool {
/// A block of at least `bytes`, aligned for any component; one whose size is a multiple of 64
/// bytes starts a cache line. Main thread only.
void* Allocate(std::size_t bytes);
void Free(void* block, std::size_t bytes) noexcept;
}  // namespace component_pool

/// Allocator for std::allocate_shared over the component pool.
template <class T>
struct ComponentAllocator {
  using value_type = T;
  ComponentAllocator() = default;
  template <class U>
  ComponentAllocator(const ComponentAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(component_pool::Allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { component_pool::Free(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const ComponentAllocator<U>&) const {
    return true;
  }
};

/// A new component of type T in the pool, knowing the steps T declares
/// (`Component::DeclaredSteps`).
template <class T>
std::shared_ptr<T> MakeComponent() {
  auto component = std::allocate_shared<T>(ComponentAllocator<T>{});
  component->steps_ = T::template DeclaredSteps<T>();
  return component;
}

}  // namespace engine
