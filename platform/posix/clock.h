// The stand-in's one clock: the monotonic clock of the system, or the test clock of
// platform/testing.h when a test has switched the calling thread to it.
#pragma once

#include <cstdint>

namespace ozmira::platform {

// Milliseconds since an arbitrary origin.
std::uint64_t NowMilliseconds();

// Suspends the calling thread (or advances the test clock) by `milliseconds`.
void SleepMilliseconds(std::uint64_t milliseconds);

}  // namespace ozmira::platform
