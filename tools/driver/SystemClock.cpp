#include <algorithm>

#include "tools/driver/Clock.h"
#include "tools/driver/StopRequest.h"

namespace ozmira::driver {
namespace {

// The longest a stop request waits for a sleeping driver to see it.
constexpr std::uint64_t kSliceMicros = 10'000;

}  // namespace

std::uint64_t SystemClock::Now() { return NowMicros(); }

bool SystemClock::WaitUntil(std::uint64_t deadline) {
  for (std::uint64_t now = NowMicros(); !StopRequested() && now < deadline; now = NowMicros())
    SleepUntilMicros(std::min(deadline, now + kSliceMicros));
  return !StopRequested();
}

}  // namespace ozmira::driver
