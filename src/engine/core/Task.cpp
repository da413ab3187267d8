#include "engine/core/Task.hpp"

#include <stdexcept>

#include "engine/core/Time.hpp"
#include "engine/platform/Guarded.hpp"

namespace engine {

void Task::promise_type::unhandled_exception() {
  Guarded([] { std::rethrow_exception(std::current_exception()); }, "a task");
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

Task::Awaiter Task::operator co_await() && { return Awaiter{handle_}; }

bool Task::Awaiter::await_suspend(Handle outer) {
  inner.resume();
  if (inner.done()) return false;
  // The outer task's wait drives the inner one, so nesting needs nothing from the runner.
  Handle in = inner;
  outer.promise().ready = [in]() mutable {  // libc++ 13 resumes through a non-const handle
    auto& ready = in.promise().ready;
    if (ready && ready()) {
      ready = nullptr;
      in.resume();
    }
    return in.done();
  };
  return true;
}

void WaitCondition::await_suspend(Task::Handle handle) {
  const auto frame = Time::frameCount();
  handle.promise().ready = [condition = std::move(condition), frame]() {
    return Time::frameCount() > frame && (!condition || condition());
  };
}

WaitCondition WaitForSeconds(float seconds) {
  const float end = Time::time() + seconds;
  return WaitCondition{[end] { return Time::time() >= end; }};
}

WaitCondition WaitForRealSeconds(double seconds) {
  const double end = Time::realtimeSinceStartup() + seconds;
  return WaitCondition{[end] { return Time::realtimeSinceStartup() >= end; }};
}

WaitCondition NextFrame() { return WaitCondition{nullptr}; }

WaitCondition WaitUntil(std::function<bool()> condition) {
  return WaitCondition{std::move(condition)};
}

WaitCondition WaitWhile(std::function<bool()> condition) {
  return WaitCondition{[condition = std::move(condition)] { return !condition(); }};
}

}  // namespace engine
