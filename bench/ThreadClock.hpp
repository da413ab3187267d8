#pragma once
// The calling thread's CPU time as a std::chrono clock, for manual benchmark times: other work on
// a busy machine does not count, and neither does the time the thread is preempted.

#include <chrono>
#include <cstdint>
#include <ctime>

namespace bench {

struct ThreadClock {
  using duration = std::chrono::nanoseconds;
  using time_point = std::chrono::time_point<ThreadClock, duration>;
  static constexpr bool is_steady = true;
  /// CPU time the calling thread has used since it started.
  static time_point now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return time_point(duration(std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec));
  }
};

}  // namespace bench
