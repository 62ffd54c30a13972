// An open file descriptor that closes itself, for the code that writes files: the
// profile's replace and the tools' one file writer.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace ozmira::platform {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  // Closes now, so that a failing close (a late write error) can be reported: 0 or its code.
  int Close() { return close(std::exchange(fd_, -1)) == 0 ? 0 : errno; }

 private:
  int fd_;
};

}  // namespace ozmira::platform
