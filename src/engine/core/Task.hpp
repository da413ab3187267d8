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

/// The clock a wait lasts on, besides the frame: none, scaled `Time::time()` or real time.
enum class WaitClock : std::uint8_t { none, scaled, real };

/// Where a suspended task's wait stands, its condition aside: plain data the runner keeps a copy
/// of beside the task, so that a frame's round over waiting tasks leaves their frames alone.
struct WaitState {
  /// Frame (`Time::frameCount()`) the wait began in; the lowest value lets any frame pass.
  std::int64_t afterFrame = 0;
  /// Seconds on `clock` the wait lasts until.
  double until = 0;
  WaitClock clock = WaitClock::none;
  /// Suspended in a wait that has not been found over yet.
  bool waiting = false;

  /// True when the frame and the clock let the wait end (its condition is not asked).
  bool ClockDue() const;
};

/// The reading of `clock` that a wait's `until` is compared with (0 for none).
double ReadClock(WaitClock clock);

class Task {
 public:
  struct promise_type {
    /// What the task waits for once its wait state lets it, kept by the awaiter the task is
    /// suspended in (so the frame holds it once); null: nothing more.
    const std::function<bool()>* condition = nullptr;
    WaitState wait;

    /// Frames come from a pool shared by all tasks: a scene's many short tasks skip the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;

    /// Waits, after the frame `frame`, for `at` seconds on `clock` and then for `until` (null or
    /// empty: nothing more), which must live until the task resumes.
    void Wait(const std::function<bool()>* until, std::int64_t frame,
              WaitClock clock = WaitClock::none, double at = 0);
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
  struct Awaiter {
    Handle inner;
    std::function<bool()> done;  // the outer task's condition: runs `inner` on and says if it ended
    bool await_ready() const noexcept { return !inner || inner.done(); }
    bool await_suspend(Handle outer);
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() &&;

 private:
  explicit Task(Handle handle) : handle_(handle) {}
  Handle handle_;
};

/// Base of the awaitables below: suspends until `until` seconds on `clock` have come and then
/// `condition` (empty: nothing) holds, on a later frame.
struct WaitCondition {
  std::function<bool()> condition;
  WaitClock clock = WaitClock::none;
  double until = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle handle);
  void await_resume() const noexcept {}
};

/// Waits `seconds` of scaled time (never ends while the time scale is 0).
WaitCondition WaitForSeconds(float seconds);
/// Waits `seconds` of real time, whatever the time scale.
WaitCondition WaitForRealSeconds(double seconds);
/// Waits for the next frame.
WaitCondition NextFrame();
/// Waits until `condition` is true, checked once per frame.
WaitCondition WaitUntil(std::function<bool()> condition);
/// Waits while `condition` is true, checked once per frame.
WaitCondition WaitWhile(std::function<bool()> condition);

/// Identifies a running task, for `StopTask`.
using TaskId = std::uint64_t;
/// What an owner keeps to end all its tasks at once (`TaskRunner::StopChain`); 0: none yet.
using TaskChain = std::uint64_t;

}  // namespace engine
