#pragma once

#include <atomic>

namespace engine {

/// Base of a memory pool kept per thread (`class MyPool : public PerThreadPool<MyPool>`), so that
/// taking and giving back on its own thread takes no lock. A thread's pool is made on its first
/// use and never destroyed: what it hands out may outlive the thread, or be given back during
/// the program's exit after static destructors ran. Every pool made is listed for good, so that
/// the pool of a thread that ended stays owned while its memory lives on.
template <class Pool>
class PerThreadPool {
 public:
  /// The calling thread's pool; made on first use.
  static Pool& OfThisThread() {
    if (mine_ == nullptr) {
      Pool* made = new Pool;
      PerThreadPool& listed = *made;
      listed.older_ = all_.load(std::memory_order_relaxed);
      while (!all_.compare_exchange_weak(listed.older_, made, std::memory_order_release,
                                         std::memory_order_relaxed)) {
      }
      mine_ = made;
    }
    return *mine_;
  }

  /// The calling thread's pool, if it has made one.
  static const Pool* OfThisThreadIfAny() { return mine_; }

 protected:
  PerThreadPool() = default;

  /// True on the thread the pool belongs to.
  bool OnItsThread() const { return mine_ == this; }

 private:
  static inline thread_local Pool* mine_ = nullptr;
  static inline std::atomic<Pool*> all_{nullptr};

  Pool* older_ = nullptr;  // the pool listed before this one
};

}  // namespace engine
