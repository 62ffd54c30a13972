// Opens a file the driver reads (a scenario, a recording) so that opening cannot wait:
// on POSIX a FIFO would otherwise hold the driver up before it is refused (posix/); on
// Windows opening never waits (win32/).
#pragma once

#include <string>

namespace ozmira::driver {

// A descriptor for reading, not inherited by child processes; -1 with errno set.
int OpenWithoutWaiting(const std::string& path);

}  // namespace ozmira::driver
