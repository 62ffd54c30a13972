#include "bench/support/BenchBlock.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "OzmiraDev.h"
#include "platform/posix/base/shared_memory_name.h"

namespace ozbench {

namespace {

// Values that are neither 0 nor alike, so that a getter returning 0 for a wrong reason
// would still differ from its floor in what it reads.
void FillWithReadings(ozmira::SharedData& block) {
  for (int u = 0; u < ozmira::kUserCount; ++u) {
    block.X[u] = 100.5 + u;
    block.Power1[u] = 10 + u;
    block.Buttons[u] = static_cast<std::int32_t>(0xA5A5u >> u);
    for (auto& slot : block.History) slot.Sample[u].ThetaX = 0.25 * u + 1.0;
  }
  block.IRActive = 255;
}

}  // namespace

BenchBlock::BenchBlock() {
  const std::string space = "ozbench" + std::to_string(getpid()) + "_";
  setenv("OZMIRA_NAMESPACE", space.c_str(), 1);
  objectName_ = ozmira::platform::PosixSharedMemoryName(ozmira::platform::kBlockName);
  int fd = shm_open(objectName_.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  if (fd < 0 || ftruncate(fd, ozmira::kSharedDataSize) != 0)
    throw std::runtime_error("cannot create the shared block " + objectName_);
  close(fd);
  view_ = static_cast<ozmira::SharedData*>(OZ_Initialize());
  if (!view_) throw std::runtime_error("OZ_Initialize failed on " + objectName_);
  FillWithReadings(*view_);
}

BenchBlock::~BenchBlock() { shm_unlink(objectName_.c_str()); }

BenchBlock& TheBlock() {
  static BenchBlock block;
  return block;
}

}  // namespace ozbench
