#include "tools/driver/DriverBlock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/posix/base/shared_memory_name.h"

namespace ozmira::driver {
namespace {

std::runtime_error Failure(const std::string& what) {
  return std::runtime_error(what + ": " + std::strerror(errno));
}

// A block whose creator still holds its lock belongs to a live driver; any other block
// of that name was left behind by a crashed run and is replaced.
void RemoveStaleBlock(const std::string& name) {
  int fd = shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0);
  if (fd < 0) return;
  bool live = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  if (live)
    throw std::runtime_error("another ozmira-driver is already running (block " + name + ")");
  shm_unlink(name.c_str());
}

}  // namespace

DriverBlock::DriverBlock() : name_(PosixSharedMemoryName("OZ_SharedData")) {
  if (std::strchr(name_.c_str() + 1, '/'))
    throw std::runtime_error("OZMIRA_NAMESPACE must not contain '/'");
  RemoveStaleBlock(name_);
  // The block is made complete under a private name and only then given its public one,
  // so that a library connecting at that moment never finds it short or unlocked.
  const std::string draft = name_ + ".draft" + std::to_string(getpid());
  shm_unlink(draft.c_str());
  fd_ = shm_open(draft.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd_ < 0) throw Failure("cannot create " + name_);
  // Owner-only, whatever the umask says.
  if (fchmod(fd_, S_IRUSR | S_IWUSR) != 0 || flock(fd_, LOCK_EX | LOCK_NB) != 0 ||
      ftruncate(fd_, static_cast<off_t>(kSharedDataSize)) != 0) {
    shm_unlink(draft.c_str());
    throw Failure("cannot prepare " + name_);
  }
  void* view = mmap(nullptr, kSharedDataSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
  if (view == MAP_FAILED) {
    shm_unlink(draft.c_str());
    throw Failure("cannot map " + name_);
  }
  data_ = static_cast<SharedData*>(view);
  draft_ = draft;
}

void DriverBlock::Publish() {
  // POSIX shared-memory objects live as files in /dev/shm; link() gives the draft its
  // public name atomically and fails if another driver took the name meanwhile.
  const std::string folder = "/dev/shm";
  if (link((folder + draft_).c_str(), (folder + name_).c_str()) != 0) {
    int code = errno;
    shm_unlink(draft_.c_str());
    errno = code;
    throw Failure("cannot publish " + name_);
  }
  shm_unlink(draft_.c_str());
  published_ = true;
}

DriverBlock::~DriverBlock() {
  shm_unlink(published_ ? name_.c_str() : draft_.c_str());
  munmap(data_, kSharedDataSize);
  close(fd_);
}

}  // namespace ozmira::driver
