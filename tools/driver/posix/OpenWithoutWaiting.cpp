/*
 * Opens a path for reading without blocking on a FIFO that has no writer.
 */
#include "tools/driver/OpenWithoutWaiting.h"

#include <fcntl.h>

namespace ozmira::driver {

int OpenWithoutWaiting(const std::string& path) {
  return open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

}  // namespace ozmira::driver
