// Sleeping until an absolute moment of the steady clock, to the microsecond: a deadline
// that does not move when the sleep starts late or is cut short and taken up again.
#pragma once

#include <chrono>

#include "windows.hpp"

#if !defined(_WIN32)
#include <time.h>

#include <cerrno>
#endif

namespace ozmira::detail {

using SteadyClock = std::chrono::steady_clock;

// Sleeps until `deadline`; false when a signal handler ran first (POSIX), so that the
// caller can look at what the handler set.
inline bool SleepUntil(SteadyClock::time_point deadline) {
#if defined(_WIN32)
  // A waitable timer, high-resolution where the system has one, set anew for each sleep
  // from the time left until the fixed deadline (a relative due time runs on the
  // monotonic interrupt clock, not on the wall clock).
  thread_local HANDLE timer = [] {
#ifdef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
    if (HANDLE precise = CreateWaitableTimerExW(
            nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS))
      return precise;
#endif
    return CreateWaitableTimerW(nullptr, TRUE, nullptr);
  }();
  const auto left = deadline - SteadyClock::now();
  if (left <= SteadyClock::duration::zero()) return true;
  LARGE_INTEGER due;
  due.QuadPart = -static_cast<LONGLONG>(
      std::chrono::duration_cast<std::chrono::duration<long long, std::ratio<1, 10'000'000>>>(left)
          .count());
  if (timer && due.QuadPart < 0 && SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
    WaitForSingleObject(timer, INFINITE);
  } else {
    Sleep(static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
  }
  return true;
#else
  // The steady clock is CLOCK_MONOTONIC on Linux, so its time points are the absolute
  // times clock_nanosleep takes.
  const auto since =
      std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch());
  timespec at{};
  at.tv_sec = static_cast<time_t>(since.count() / 1'000'000'000);
  at.tv_nsec = static_cast<long>(since.count() % 1'000'000'000);
  if (since.count() <= 0) return true;
  return clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) != EINTR;
#endif
}

}  // namespace ozmira::detail
