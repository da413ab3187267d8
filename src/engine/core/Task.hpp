#pragma once
// Tasks: C++20 coroutines resumed by the engine once per frame, after the per-frame steps.
//
//   engine::Task Blink(Ref<SceneObject> target) {
//     while (target) { target->SetActive(!target->activeSelf()); co_await
//     engine::WaitForSeconds(0.5f); }
//   }
//   component->StartTask(Blink(someObject));
//
// A started task runs at once up to its first co_await. Every wait lasts at least until the next
// frame. A task started on a component ends (its frame is destroyed) with the component; a
// global task lives until it returns. Never hold a raw pointer to a scene object across co_await.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/core/Coroutine.hpp"

namespace engine {

struct WaitTime;

/// The clock a wait lasts on, besides the frame: none, scaled `Time::time()` or real time.
enum class WaitClock : std::uint8_t { none, scaled, real };

/// Where a suspended task's wait stands: plain data, kept in the awaiter the task is suspended in,
/// of which the runner keeps a copy beside the task, so that a frame's round over waiting tasks
/// leaves their frames alone. Two words, so that a plain wait's frame fills one cache line.
struct WaitState {
  /// An `afterFrame` that lets any frame pass.
  static constexpr std::int64_t kAnyFrame = -(std::int64_t{1} << 59);

  /// Seconds on `clock` the wait lasts until.
  double until = 0;
  /// Frame (`Time::frameCount()`) the wait began in.
  std::int64_t afterFrame : 60 = 0;
  WaitClock clock : 2 = WaitClock::none;
  /// Suspended in a wait that has not been found over yet.
  bool waiting : 1 = false;
  /// The awaiter also holds a condition (`WaitCondition::condition`) to ask once the clock lets it.
  bool conditional : 1 = false;

  /// True when the frame and the clock let the wait end (its condition is not asked).
  bool ClockDue() const;
};
static_assert(sizeof(WaitState) == 16, "a wait's state fills two words");

/// The reading of `clock` that a wait's `until` is compared with (0 for none).
double ReadClock(WaitClock clock);

class Task {
 public:
  struct promise_type {
    /// The awaiter the task is suspended in, which lives until the task resumes; null once its
    /// wait is over (or in a wait of another kind).
    const WaitTime* awaiter = nullptr;

    /// Frames come from a pool shared by all tasks: a scene's many short tasks skip the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;

    /// The wait of the awaiter the task is suspended in (none: not waiting).
    WaitState wait() const;
    /// True once the wait is over, which it then ends.
    bool TakeDue();

    Task get_return_object() {
      return Task(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Task() = default;
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task();

  bool valid() const { return static_cast<bool>(handle_); }
  /// Engine use: hands the coroutine over to the runner.
  Handle Release() { return std::exchange(handle_, {}); }

  /// `co_await OtherTask()` runs the inner task (as part of the same owner) and resumes when it
  /// has finished.
  struct Awaiter;
  Awaiter operator co_await() &&;

 private:
  explicit Task(Handle handle) : handle_(handle) {}
  Handle handle_;
};

/// Suspends until `state.until` seconds on `state.clock` have come, on a later frame: what the
/// waits on the clock alone return, and the base of the other awaiters.
struct WaitTime {
  WaitState state;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle handle);
  void await_resume() const noexcept {}
};

/// Suspends until the time has come and then `condition` (empty: nothing) holds.
struct WaitCondition : WaitTime {
  std::function<bool()> condition;
  void await_suspend(Task::Handle handle);
};

struct Task::Awaiter : WaitCondition {
  Handle inner;
  bool await_ready() const noexcept { return !inner || inner.done(); }
  bool await_suspend(Handle outer);
};

/// Waits `seconds` of scaled time (never ends while the time scale is 0).
WaitTime WaitForSeconds(float seconds);
/// Waits `seconds` of real time, whatever the time scale.
WaitTime WaitForRealSeconds(double seconds);
/// Waits for the next frame.
WaitTime NextFrame();
/// Waits until `condition` is true, checked once per frame.
WaitCondition WaitUntil(std::function<bool()> condition);
/// Waits while `condition` is true, checked once per frame.
WaitCondition WaitWhile(std::function<bool()> condition);

/// Identifies a running task, for `StopTask`.
using TaskId = std::uint64_t;
/// What an owner keeps to end all its tasks at once (`TaskRunner::StopChain`); 0: none yet.
using TaskChain = std::uint64_t;

}  // namespace engine
