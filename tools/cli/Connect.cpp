#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

#include "OzmiraDev.h"
#include "platform/posix/base/shared_memory_name.h"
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
  std::fprintf(stderr, "ozmira %s: %s (try 'ozmira %s --help')\n", command, message.c_str(),
               command);
  return 2;
}

std::optional<int> ParseJsonOption(const char* command, const char* usage,
                                   const Arguments& arguments, bool& json) {
  json = false;
  for (const std::string& arg : arguments) {
    if (arg == "--help") {
      std::fputs(usage, stdout);
      return 0;
    } else if (arg == "--json") {
      json = true;
    } else {
      return ArgumentError(command, "unknown argument '" + arg + "'");
    }
  }
  return std::nullopt;
}

}  // namespace ozmira::cli
