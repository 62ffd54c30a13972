/*
 * Opens a recording for reading through POSIX calls, either a regular file, which can be rewound,
 * or standard input, which cannot. Both kinds may return fewer bytes than asked for, and failures
 * are thrown as RecordingError with the system's own text.
 */
#include "tools/recording/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ozmira::recording {
namespace {

class PosixFile : public RecordingSource {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override { close(fd_); }
  // A copy would close the same descriptor a second time.
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  std::size_t Read(std::uint8_t* to, std::size_t size) override {
    for (;;) {
      const ssize_t got = read(fd_, to, size);
      if (got >= 0) return static_cast<std::size_t>(got);
      // A signal that interrupts the call before any byte came is no failure: the read is tried
      // again.
      if (errno != EINTR) throw RecordingError(std::strerror(errno));
    }
  }
  void Rewind() override {
    if (lseek(fd_, 0, SEEK_SET) != 0) throw RecordingError(std::strerror(errno));
  }

 private:
  int fd_;
};

// Descriptor 0 belongs to the process, so nothing here closes it.
class StandardInput : public RecordingSource {
 public:
  std::size_t Read(std::uint8_t* to, std::size_t size) override {
    const ssize_t got = read(STDIN_FILENO, to, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno == EINTR) return 0;
    throw RecordingError(std::strerror(errno));
  }
  void Rewind() override { throw RecordingError("standard input cannot be played again"); }
};

}  // namespace

std::unique_ptr<RecordingSource> OpenRecordingFile(const std::string& path) {
  if (path == "-") return std::make_unique<StandardInput>();
  // Non-blocking, so that a FIFO cannot hold the caller up before it is refused.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw RecordingError(std::strerror(errno));
  // Owns the descriptor from here on, so the throws below close it.
  auto file = std::make_unique<PosixFile>(fd);
  struct stat info {};
  if (fstat(fd, &info) != 0) throw RecordingError(std::strerror(errno));
  // Asked of the open descriptor, not of the path, so the answer is about the very file that will
  // be read.
  if (!S_ISREG(info.st_mode)) throw RecordingError("not a regular file");
  return file;
}

}  // namespace ozmira::recording
