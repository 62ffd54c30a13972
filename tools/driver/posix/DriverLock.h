// Which process is the driver of a block. Besides the flock that marks a live driver, it
// holds a record lock over the whole block, and the kernel names the holder of that lock
// to anyone who may open the block: no PID file for others to plant or leave behind.
#pragma once

#include <fcntl.h>
#include <sys/types.h>

namespace ozmira::driver {

inline bool HoldDriverLock(int fd) {
  struct flock whole {};
  whole.l_type = F_RDLCK;
  whole.l_whence = SEEK_SET;
  return fcntl(fd, F_SETLK, &whole) == 0;
}

// The PID of the process holding the driver's lock of the block open as `fd`, or 0.
inline pid_t DriverHoldingBlock(int fd) {
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  if (fcntl(fd, F_GETLK, &whole) != 0 || whole.l_type == F_UNLCK) return 0;
  return whole.l_pid;
}

}  // namespace ozmira::driver
