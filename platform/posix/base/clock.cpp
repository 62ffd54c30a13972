#include "platform/posix/base/clock.h"

#include <time.h>

#include <cerrno>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "platform/testing.h"

namespace ozmira::platform {
namespace {

// A thread's test clock: its time and the events that tests scheduled on it. Events of
// the same moment run in the order they were scheduled (a multimap keeps that order).
struct VirtualClock {
  std::uint64_t now = 0;
  std::multimap<std::uint64_t, std::function<void()>> events;
};

thread_local std::unique_ptr<VirtualClock> virtualClock;

std::uint64_t SystemMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000000u +
         static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
}

void SystemSleep(std::uint64_t milliseconds) {
  timespec left{static_cast<time_t>(milliseconds / 1000),
                static_cast<long>(milliseconds % 1000) * 1000000L};
  // A signal must not cut the sleep short: callers rely on the full wait.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace

std::uint64_t NowMilliseconds() {
  return virtualClock ? virtualClock->now : SystemMicroseconds() / 1000u;
}

std::uint64_t NowMicroseconds() {
  return virtualClock ? virtualClock->now * 1000u : SystemMicroseconds();
}

void SleepMilliseconds(std::uint64_t milliseconds) {
  if (virtualClock)
    AdvanceClockTo(virtualClock->now + milliseconds);
  else
    SystemSleep(milliseconds);
}

bool ClockIsVirtual() { return virtualClock != nullptr; }

std::optional<std::uint64_t> NextScheduledEvent() {
  if (!virtualClock || virtualClock->events.empty()) return std::nullopt;
  return virtualClock->events.begin()->first;
}

void AdvanceClockTo(std::uint64_t moment) {
  // An event may sleep, schedule more events or switch clocks; each is taken out before
  // it runs, and the clock is looked up afresh after it.
  while (virtualClock) {
    auto& events = virtualClock->events;
    if (events.empty() || events.begin()->first > moment) break;
    auto next = events.begin();
    if (next->first > virtualClock->now) virtualClock->now = next->first;
    std::function<void()> event = std::move(next->second);
    events.erase(next);
    event();
  }
  if (virtualClock && moment > virtualClock->now) virtualClock->now = moment;
}

}  // namespace ozmira::platform

namespace ozmira::testing {

void UseVirtualClock() { platform::virtualClock = std::make_unique<platform::VirtualClock>(); }

void UseRealClock() { platform::virtualClock.reset(); }

std::uint64_t VirtualNow() { return platform::virtualClock ? platform::virtualClock->now : 0; }

void ScheduleAt(std::uint64_t milliseconds, std::function<void()> event) {
  if (!platform::virtualClock) UseVirtualClock();
  platform::virtualClock->events.emplace(milliseconds, std::move(event));
}

}  // namespace ozmira::testing
