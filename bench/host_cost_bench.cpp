// What the library costs the process that loads it. Each iteration starts a fresh
// process (probe/host_cost_probe.c) that loads libOzmiraDev.so with dlopen, looks up
// OZ_Initialize and connects once; or loads only the C++ runtime (libstdc++.so.6), or an
// empty C++ library built as ours is; or does nothing. Measured: the time of the
// process, the time of its own dlopen (and dlsym and OZ_Initialize), and its memory at
// the end, resident and its own. Apart from those, what the first calibration or key
// stroke adds: the display and font libraries opened after the connection; and the
// first connection of a process on its own.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/BenchBlock.h"
#include "bench/support/Probe.h"
#include "bench/support/RatioTable.h"

namespace {

using namespace ozbench;

struct ProbeReport {
  double residentKb = 0, privateKb = 0, loadNs = 0;
};

// Runs the probe with the given arguments and reads its one line of figures.
ProbeReport RunHostProbe(const std::vector<std::string>& arguments) {
  const std::string line = RunProbe(OZBENCH_HOST_PROBE, arguments);
  ProbeReport report;
  if (std::sscanf(line.c_str(), "resident_kB=%lf private_kB=%lf load_ns=%lf", &report.residentKb,
                  &report.privateKb, &report.loadNs) != 3)
    throw std::runtime_error("the probe printed no figures");
  return report;
}

void RunProcesses(benchmark::State& state, const std::vector<std::string>& arguments) {
  TheBlock();  // the block the loading probe connects to, in this process's namespace
  ProbeReport sum;
  for (auto _ : state) {
    ProbeReport report = RunHostProbe(arguments);
    sum.residentKb += report.residentKb;
    sum.privateKb += report.privateKb;
    sum.loadNs += report.loadNs;
  }
  using benchmark::Counter;
  state.counters["resident_kB"] = Counter(sum.residentKb, Counter::kAvgIterations);
  state.counters["private_kB"] = Counter(sum.privateKb, Counter::kAvgIterations);
  state.counters["load_ns"] = Counter(sum.loadNs, Counter::kAvgIterations);
}

void ProcessLoadingTheLibrary(benchmark::State& state) {
  RunProcesses(state, {"load", OZBENCH_LIBRARY});
}
BENCHMARK(ProcessLoadingTheLibrary)->Unit(benchmark::kMicrosecond)->UseRealTime();

void ProcessOpeningLibstdcxx(benchmark::State& state) {
  RunProcesses(state, {"open", "libstdc++.so.6"});
}
BENCHMARK(ProcessOpeningLibstdcxx)->Unit(benchmark::kMicrosecond)->UseRealTime();

void ProcessOpeningAnEmptyCxxLibrary(benchmark::State& state) {
  RunProcesses(state, {"open", OZBENCH_EMPTY_CXX_LIBRARY});
}
BENCHMARK(ProcessOpeningAnEmptyCxxLibrary)->Unit(benchmark::kMicrosecond)->UseRealTime();

void ProcessNotLoadingIt(benchmark::State& state) { RunProcesses(state, {"baseline"}); }
BENCHMARK(ProcessNotLoadingIt)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The library loaded and connected, then libX11, libXtst, libfreetype and libfontconfig
// opened as the first window, key stroke or text opens them; load_ns times those alone.
void ProcessOpeningTheFirstUseLibraries(benchmark::State& state) {
  RunProcesses(state, {"firstuse", OZBENCH_LIBRARY, "libX11.so.6", "libXtst.so.6",
                       "libfreetype.so.6", "libfontconfig.so.1"});
}
BENCHMARK(ProcessOpeningTheFirstUseLibraries)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The first connection of a fresh process, the library already loaded: OZ_Initialize
// alone, against the least any first connection does in a process of the same kind
// (shm_open of the block, fstat, mmap, close).
void FirstConnectionOfAProcess(benchmark::State& state) {
  RunProcesses(state, {"connect", OZBENCH_LIBRARY});
}
BENCHMARK(FirstConnectionOfAProcess)->Unit(benchmark::kMicrosecond)->UseRealTime();

void MappingTheBlockInAFreshProcess(benchmark::State& state) { RunProcesses(state, {"map"}); }
BENCHMARK(MappingTheBlockInAFreshProcess)->Unit(benchmark::kMicrosecond)->UseRealTime();

const RatioRows rows{
    {"FirstConnectionOfAProcess", "MappingTheBlockInAFreshProcess", 1.5, "load_ns"},
    {"ProcessLoadingTheLibrary", "ProcessOpeningLibstdcxx", 1.3, "load_ns"},
    {"ProcessLoadingTheLibrary", "ProcessOpeningAnEmptyCxxLibrary", 0, "load_ns"},
    {"ProcessOpeningAnEmptyCxxLibrary", "ProcessOpeningLibstdcxx", 0, "load_ns"},
    {"ProcessLoadingTheLibrary", "ProcessOpeningLibstdcxx", 0},
    {"ProcessLoadingTheLibrary", "ProcessNotLoadingIt", 0},
    {"ProcessLoadingTheLibrary", "ProcessOpeningLibstdcxx", 0, "resident_kB"},
    {"ProcessLoadingTheLibrary", "ProcessNotLoadingIt", 0, "resident_kB"},
    {"ProcessLoadingTheLibrary", "ProcessNotLoadingIt", 0, "private_kB"},
    {"ProcessOpeningTheFirstUseLibraries", "ProcessLoadingTheLibrary", 0, "load_ns"},
    {"ProcessOpeningTheFirstUseLibraries", "ProcessLoadingTheLibrary", 0, "resident_kB"},
};

}  // namespace
