#include "tools/driver/Clock.h"

#include <windows.h>
// After windows.h, which it needs.
#include <timeapi.h>

namespace ozmira::driver {
namespace {

std::uint64_t CounterFrequency() {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return static_cast<std::uint64_t>(frequency.QuadPart);
}

// Sleeps of the system's timer end up to a tick late, even at the finest tick the driver
// asks for (1 ms); the last stretch is waited out on the performance counter, yielding
// the processor meanwhile.
constexpr std::uint64_t kSpinMicros = 2000;

// The finest timer tick for as long as the driver runs (the system undoes it at exit).
void AskForFineTicks() {
  static const bool asked = timeBeginPeriod(1) == TIMERR_NOERROR;
  (void)asked;
}

}  // namespace

std::uint64_t NowMicros() {
  static const std::uint64_t frequency = CounterFrequency();
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  const auto ticks = static_cast<std::uint64_t>(count.QuadPart);
  return ticks / frequency * 1'000'000u + ticks % frequency * 1'000'000u / frequency;
}

void SleepUntilMicros(std::uint64_t deadline) {
  AskForFineTicks();
  for (std::uint64_t now = NowMicros(); now < deadline; now = NowMicros()) {
    const std::uint64_t left = deadline - now;
    if (left > kSpinMicros)
      Sleep(static_cast<DWORD>((left - kSpinMicros) / 1000));
    else
      SwitchToThread();
  }
}

}  // namespace ozmira::driver
