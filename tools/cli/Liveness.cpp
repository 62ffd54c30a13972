/*
 * Judges the driver by how long its counters stay unchanged: WaitForLiveness repeats
 * LivenessWatch::Update every 5 ms until the answer is no longer Checking.
 */
#include "tools/cli/Liveness.h"

#include <thread>

#include "OzmiraDev.h"

namespace ozmira::cli {
namespace {

CounterReading ReadCounters() {
  CounterReading counters{};
  for (int user = 0; user < static_cast<int>(counters.size()); ++user)
    counters[static_cast<std::size_t>(user)] = OZ_GetXYCounter(user);
  return counters;
}

}  // namespace

Liveness LivenessWatch::Update() {
  const CounterReading now = ReadCounters();
  const Clock::time_point at = Clock::now();
  if (!started_ || now != last_) {
    // The first reading is only a baseline, so moved_ takes the old started_: false then, true at
    // any later change.
    moved_ = started_;
    started_ = true;
    last_ = now;
    since_ = at;
  }
  if (at - since_ < window_) return moved_ ? Liveness::Alive : Liveness::Checking;
  return Liveness::Stopped;
}

Liveness WaitForLiveness(std::chrono::milliseconds window) {
  LivenessWatch watch(window);
  for (;;) {
    Liveness state = watch.Update();
    if (state != Liveness::Checking) return state;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace ozmira::cli
