#include "tools/driver/OpenWithoutWaiting.h"

#include <fcntl.h>
#include <io.h>

namespace ozmira::driver {

// Bytes as they are: the driver counts lines and NULs itself.
int OpenWithoutWaiting(const std::string& path) {
  return _open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

}  // namespace ozmira::driver
