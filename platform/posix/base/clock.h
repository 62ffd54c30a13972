// The stand-in's one clock: the monotonic clock of the system, or the test clock of
// platform/testing.h when a test has switched the calling thread to it.
#pragma once

#include <cstdint>
#include <optional>

namespace ozmira::platform {

// Milliseconds since an arbitrary origin (the test clock starts at 0).
std::uint64_t NowMilliseconds();
// The same clock in microseconds (the test clock counts whole milliseconds).
std::uint64_t NowMicroseconds();

// Suspends the calling thread (or advances the test clock) by `milliseconds`. On the test
// clock the events scheduled meanwhile run at their moments, as the world outside the
// sleeping thread would go on.
void SleepMilliseconds(std::uint64_t milliseconds);

// True while the calling thread runs on the test clock: a message loop then never waits
// for time to pass, it moves the clock on.
bool ClockIsVirtual();

// The moment of the earliest scheduled test event of the calling thread, if any.
std::optional<std::uint64_t> NextScheduledEvent();

// Moves the test clock on to `moment` (never back), running every event scheduled up to
// it in the order of their moments. Nothing on the system clock.
void AdvanceClockTo(std::uint64_t moment);

}  // namespace ozmira::platform
