// OZ_Initialize as an application calls it again, reconnecting to the block it is
// connected to: it opens the object, checks it (owner, mode and size, one fstat) and
// hands out the view it mapped the first time, which stays valid for the life of the
// process. The floor is what any such connection must do: shm_open, one fstat, the
// user's own id to judge the owner by (geteuid) and close. Neither side maps or unmaps anything in
// the loop, as the library maps a block once and never unmaps a view it has handed out.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "OzmiraDev.h"
#include "bench/support/BenchBlock.h"
#include "bench/support/Loop.h"
#include "bench/support/RatioTable.h"

namespace {

using namespace ozbench;

void OZ_Initialize_(benchmark::State& state) {
  TheBlock();
  OZ_Initialize();  // the first connection, which maps the view
  for (auto _ : state) KeepInRegister(OZ_Initialize());
}
BENCHMARK(OZ_Initialize_)->Unit(benchmark::kMicrosecond);

void ShmOpenFstatGeteuidClose(benchmark::State& state) {
  const char* name = TheBlock().objectName().c_str();
  for (auto _ : state) {
    int fd = shm_open(name, O_RDWR | O_CLOEXEC, 0);
    struct stat info {};
    fstat(fd, &info);
    const bool ours = info.st_uid == geteuid();
    close(fd);
    KeepInRegister(info.st_size + ours);
  }
}
BENCHMARK(ShmOpenFstatGeteuidClose)->Unit(benchmark::kMicrosecond);

const RatioRows rows{{"OZ_Initialize_", "ShmOpenFstatGeteuidClose", 1.1}};

}  // namespace
