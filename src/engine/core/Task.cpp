/*
 * Implements the coroutine side of tasks: the waits a task can suspend in and the test for when
 * they are over. Suspending records the frame and stores a pointer to the awaiter in the promise;
 * TakeDue later checks frame, clock and condition, in that order, and clears the pointer. It does
 * not resume the task, so its caller must do that after a true result.
 */
#include "engine/core/Task.hpp"

#include <stdexcept>

#include "engine/core/TaskFramePool.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/Guarded.hpp"

namespace engine {

// Rethrows inside Guarded so that the exception arrives there as a thrown one. Once this returns,
// the coroutine goes to its final suspend and counts as done, so an outer task awaiting it carries
// on.
void Task::promise_type::unhandled_exception() {
  Guarded([] { std::rethrow_exception(std::current_exception()); }, "a task");
}

void* Task::promise_type::operator new(std::size_t size) { return TaskFramePool::Allocate(size); }

void Task::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  TaskFramePool::Free(frame, size);
}

double ReadClock(WaitClock clock) {
  switch (clock) {
    case WaitClock::scaled:
      return Time::time();
    case WaitClock::real:
      return Time::realtimeSinceStartup();
    case WaitClock::none:
      break;
  }
  return 0;
}

bool WaitState::ClockDue() const {
  // Strictly later: a wait begun in frame 10 is due in frame 11 at the earliest, even for zero
  // seconds.
  if (!waiting || Time::frameCount() <= afterFrame) return false;
  return clock == WaitClock::none || ReadClock(clock) >= until;
}

WaitState Task::promise_type::wait() const {
  return awaiter != nullptr ? awaiter->state : WaitState{};
}

bool Task::promise_type::TakeDue() {
  if (awaiter == nullptr || !awaiter->state.ClockDue()) return false;
  // The flag is what makes the downcast valid: only awaiters derived from WaitCondition set it.
  if (awaiter->state.conditional && !static_cast<const WaitCondition*>(awaiter)->condition())
    return false;
  awaiter = nullptr;
  return true;
}

Task& Task::operator=(Task&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Task::~Task() {
  if (handle_) handle_.destroy();
}

// The awaiter borrows the handle; the awaited Task still owns the inner frame and destroys it.
Task::Awaiter Task::operator co_await() && { return Awaiter{{}, handle_}; }

bool Task::Awaiter::await_suspend(Handle outer) {
  // The inner task runs to its first wait here; if it finishes, returning false continues the
  // outer one without suspending.
  inner.resume();
  if (inner.done()) return false;
  // The outer task's wait drives the inner one, so nesting needs nothing from the runner.
  Handle in = inner;
  condition = [in]() mutable {  // libc++ 13 resumes through a non-const handle
    if (in.promise().TakeDue()) in.resume();
    return in.done();
  };
  // No clock and kAnyFrame let the condition be asked every round; the inner wait does its own
  // frame check, so nesting adds no extra frame.
  state = WaitState{0, WaitState::kAnyFrame, WaitClock::none, true, true};
  outer.promise().awaiter = this;
  return true;
}

void WaitTime::await_suspend(Task::Handle handle) {
  state.afterFrame = Time::frameCount();
  state.waiting = true;
  handle.promise().awaiter = this;
}

void WaitCondition::await_suspend(Task::Handle handle) {
  state.conditional = static_cast<bool>(condition);
  WaitTime::await_suspend(handle);
}

WaitTime WaitForSeconds(float seconds) {
  const float end = Time::time() + seconds;
  return WaitTime{{end, 0, WaitClock::scaled}};
}

WaitTime WaitForRealSeconds(double seconds) {
  return WaitTime{{Time::realtimeSinceStartup() + seconds, 0, WaitClock::real}};
}

WaitTime NextFrame() { return WaitTime{}; }

WaitCondition WaitUntil(std::function<bool()> condition) {
  return WaitCondition{{}, std::move(condition)};
}

WaitCondition WaitWhile(std::function<bool()> condition) {
  return WaitCondition{{}, [condition = std::move(condition)] { return !condition(); }};
}

}  // namespace engine
