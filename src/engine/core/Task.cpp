#include "engine/core/Task.hpp"

#include <limits>
#include <stdexcept>

#include "engine/core/TaskFramePool.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/Guarded.hpp"

namespace engine {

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
  if (!waiting || Time::frameCount() <= afterFrame) return false;
  return clock == WaitClock::none || ReadClock(clock) >= until;
}

void Task::promise_type::Wait(const std::function<bool()>* until, std::int64_t frame,
                              WaitClock clock, double at) {
  condition = until != nullptr && *until ? until : nullptr;
  wait = WaitState{frame, at, clock, true};
}

bool Task::promise_type::TakeDue() {
  if (!wait.ClockDue() || (condition != nullptr && !(*condition)())) return false;
  wait.waiting = false;
  condition = nullptr;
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

Task::Awaiter Task::operator co_await() && { return Awaiter{handle_, {}}; }

bool Task::Awaiter::await_suspend(Handle outer) {
  inner.resume();
  if (inner.done()) return false;
  // The outer task's wait drives the inner one, so nesting needs nothing from the runner.
  Handle in = inner;
  done = [in]() mutable {  // libc++ 13 resumes through a non-const handle
    if (in.promise().TakeDue()) in.resume();
    return in.done();
  };
  outer.promise().Wait(&done, std::numeric_limits<std::int64_t>::min());
  return true;
}

void WaitCondition::await_suspend(Task::Handle handle) {
  handle.promise().Wait(&condition, Time::frameCount(), clock, until);
}

WaitCondition WaitForSeconds(float seconds) {
  const float end = Time::time() + seconds;
  return WaitCondition{nullptr, WaitClock::scaled, end};
}

WaitCondition WaitForRealSeconds(double seconds) {
  return WaitCondition{nullptr, WaitClock::real, Time::realtimeSinceStartup() + seconds};
}

WaitCondition NextFrame() { return WaitCondition{nullptr}; }

WaitCondition WaitUntil(std::function<bool()> condition) {
  return WaitCondition{std::move(condition)};
}

WaitCondition WaitWhile(std::function<bool()> condition) {
  return WaitCondition{[condition = std::move(condition)] { return !condition(); }};
}

}  // namespace engine
