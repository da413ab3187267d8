#pragma once
// Weak handle to a scene object or component: reads as empty once its target is destroyed.
// Keep these across frames and across co_await, never raw pointers.

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <type_traits>

#include "engine/core/Object.hpp"
#include "engine/platform/Check.hpp"

namespace engine {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  /// `target` may be null; a dead target gives an empty handle.
  Ref(T* target) {
    if (target != nullptr && target->isAlive()) {
      ptr_ = target;
      life_ = static_cast<const Object*>(target)->lifeToken();
    }
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  /// The target, or null when it is gone. Transient: do not keep the pointer.
  T* get() const { return life_.expired() ? nullptr : ptr_; }
  explicit operator bool() const { return !life_.expired(); }
  T* operator->() const {
    T* p = get();
    if (!ENGINE_CHECK(p != nullptr, "dereferenced an empty Ref"))
      throw std::logic_error("dereferenced an empty Ref");
    return p;
  }
  T& operator*() const { return *operator->(); }

  void Reset() {
    ptr_ = nullptr;
    life_.reset();
  }
  /// Same target (two empty handles compare equal).
  template <class U>
  bool operator==(const Ref<U>& other) const {
    return static_cast<const void*>(get()) == static_cast<const void*>(other.get());
  }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<const void> life_;
};

/// Dynamic cast between handle types; empty when the target is gone or of another type.
template <class To, class From>
Ref<To> RefCast(const Ref<From>& from) {
  return Ref<To>(dynamic_cast<To*>(from.get()));
}

}  // namespace engine
