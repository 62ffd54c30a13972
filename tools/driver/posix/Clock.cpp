#include "tools/driver/Clock.h"

#include <time.h>

namespace ozmira::driver {

std::uint64_t NowMicros() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000u +
         static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
}

void SleepUntilMicros(std::uint64_t deadline) {
  // An absolute deadline of the same clock: no drift from the time spent before the call.
  timespec until{};
  until.tv_sec = static_cast<time_t>(deadline / 1'000'000u);
  until.tv_nsec = static_cast<long>(deadline % 1'000'000u) * 1000;
  clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
}

}  // namespace ozmira::driver
