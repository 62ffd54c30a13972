// The calibration's first paint at 1920 x 1080 on a private Xvfb: the time from the end
// of its fixed 300 ms wait to the moment the whole painted frame is on the X server, as
// an X client of its own sees it. Each iteration is a fresh process
// (probe/first_paint_probe.cpp), so every figure is a cold start: no display connection,
// font or picture set up before. The floor is the least any first paint must do after
// that wait, in a process of the same kind that prepared during the wait what needs no
// window (the connection, and the frame at the screen's size, filled once): a new window
// of the screen's size mapped and that frame put into it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/support/BenchBlock.h"
#include "bench/support/Probe.h"
#include "bench/support/RatioTable.h"
#include "tests/support/XvfbServer.h"

namespace {

using namespace ozbench;

// The one X server of the program, named in DISPLAY for the probes.
void StartServerOnce() {
  static const std::unique_ptr<ozmira::test::XvfbServer> server = [] {
    auto started = std::make_unique<ozmira::test::XvfbServer>("1920x1080");
    setenv("DISPLAY", started->display().c_str(), 1);
    return started;
  }();
}

// The probe's program: the one built beside this program, or OZBENCH_FIRST_PAINT_PROBE.
const char* ProbeProgram() {
  const char* chosen = std::getenv("OZBENCH_FIRST_PAINT_PROBE");
  return chosen && *chosen ? chosen : OZBENCH_FIRST_PAINT_PROBE;
}

// A probe that fails ends the benchmark with its error, not the program: the server
// then stops with the program, whatever the outcome.
void RunFirstPaints(benchmark::State& state, const char* mode) {
  try {
    StartServerOnce();
    TheBlock();  // the block the calibration connects to, in this process's namespace
    double sum = 0;
    for (auto _ : state) {
      const std::string line = RunProbe(ProbeProgram(), {mode});
      double microseconds = 0;
      if (std::sscanf(line.c_str(), "after_wait_us=%lf", &microseconds) != 1)
        throw std::runtime_error("the probe printed no figure");
      sum += microseconds;
    }
    state.counters["after_wait_us"] = benchmark::Counter(sum, benchmark::Counter::kAvgIterations);
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
  }
}

void CalibrationFirstPaint(benchmark::State& state) { RunFirstPaints(state, "calibration"); }
BENCHMARK(CalibrationFirstPaint)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3)
    ->Apply(WorstOfRepetitions);

void FloorFirstPaint(benchmark::State& state) { RunFirstPaints(state, "floor"); }
BENCHMARK(FloorFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

const RatioRows rows{
    {"CalibrationFirstPaint", "FloorFirstPaint", 1.15, "after_wait_us"},
};

// Under 10 ms after the pause, in every repetition.
const LimitRows limits{
    {"CalibrationFirstPaint", "after_wait_us", 10000},
};

}  // namespace
