#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

#include "OzmiraDev.h"
#include "platform/posix/shared_memory_name.h"
#include "tools/cli/Commands.h"

namespace ozmira::cli {
namespace {
SharedData* connectedBlock = nullptr;
}

bool ConnectToDriver() {
  // Look first, so that a missing driver is one line here rather than the library's
  // message box.
  int fd = shm_open(PosixSharedMemoryName("OZ_SharedData").c_str(), O_RDONLY, 0);
  if (fd < 0) {
    std::fputs("ozmira: no driver is running (start ozmira-driver first)\n", stderr);
    return false;
  }
  close(fd);
  connectedBlock = static_cast<SharedData*>(OZ_Initialize());
  return connectedBlock != nullptr;
}

SharedData* ConnectedBlock() { return connectedBlock; }

int ArgumentError(const char* command, const std::string& message) {
  std::fprintf(stderr, "ozmira %s: %s (try 'ozmira %s --help')\n", command, message.c_str(), command);
  return 2;
}

}  // namespace ozmira::cli
