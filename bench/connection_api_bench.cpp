// OZ_Initialize, which opens the block and maps a fresh view of it, against the bare
// system calls that do the same: shm_open, mmap and close of the same object.
//
// OZ_Initialize never unmaps a view. Both sides therefore run in the same loop that,
// every few hundred connections, stops the clock and unmaps what they mapped, so that
// no number of repetitions can bring the process near the system's limit of mappings.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <vector>

#include "OzmiraDev.h"
#include "bench/support/BenchBlock.h"
#include "bench/support/Loop.h"
#include "bench/support/RatioTable.h"

namespace {

using namespace ozbench;

constexpr std::size_t kViewsBetweenCleanups = 256;

void UnmapAll(std::vector<void*>& views) {
  for (void* view : views)
    if (view && view != MAP_FAILED) munmap(view, ozmira::kSharedDataSize);
  views.clear();
}

template <class Connect>
void RunConnections(benchmark::State& state, Connect connect) {
  std::vector<void*> views;
  views.reserve(kViewsBetweenCleanups);
  for (auto _ : state) {
    void* view = connect();
    KeepInRegister(view);
    views.push_back(view);
    if (views.size() == kViewsBetweenCleanups) {
      state.PauseTiming();
      UnmapAll(views);
      state.ResumeTiming();
    }
  }
  UnmapAll(views);
}

void OZ_Initialize_(benchmark::State& state) {
  TheBlock();
  RunConnections(state, [] { return OZ_Initialize(); });
  // The library's current view went with the others; make a fresh one current.
  OZ_Initialize();
}
BENCHMARK(OZ_Initialize_)->Unit(benchmark::kMicrosecond);

void ShmOpenMmapClose(benchmark::State& state) {
  const char* name = TheBlock().objectName().c_str();
  RunConnections(state, [name] {
    int fd = shm_open(name, O_RDWR | O_CLOEXEC, 0);
    void* view = mmap(nullptr, ozmira::kSharedDataSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    return view;
  });
}
BENCHMARK(ShmOpenMmapClose)->Unit(benchmark::kMicrosecond);

const RatioRows rows{{"OZ_Initialize_", "ShmOpenMmapClose", 0}};

}  // namespace
