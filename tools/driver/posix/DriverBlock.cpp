#include "tools/driver/DriverBlock.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/posix/base/shared_memory_name.h"
#include "tools/driver/posix/DriverLock.h"

namespace ozmira::driver {
namespace {

std::runtime_error Failure(const std::string& what) {
  return std::runtime_error(what + ": " + std::strerror(errno));
}

// A block whose creator still holds its lock belongs to a live driver; any other block
// of that name was left behind by a crashed run and is replaced.
// Who the account `owner` is, for a message: "user 1001 (ann)".
std::string AccountText(uid_t owner) {
  const passwd* account = getpwuid(owner);
  return "user " + std::to_string(owner) +
         (account ? " (" + std::string(account->pw_name) + ")" : "");
}

void RemoveStaleBlock(const std::string& name) {
  int fd = shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0);
  struct stat info {};
  // POSIX shared-memory objects live as files in /dev/shm.
  if (fd < 0 && errno == EACCES && stat(("/dev/shm" + name).c_str(), &info) == 0 &&
      info.st_uid != geteuid())
    throw std::runtime_error("the block " + name + " is taken by " + AccountText(info.st_uid) +
                             ": only its owner can remove it, or choose another OZMIRA_NAMESPACE");
  if (fd < 0) return;
  bool live = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  if (live)
    throw std::runtime_error("another ozmira-driver is already running (block " + name + ")");
  shm_unlink(name.c_str());
}

}  // namespace

struct DriverBlock::Handles {
  std::string draft;  // the private name it is prepared under
  bool published = false;
  int fd = -1;     // held open with an exclusive lock: the sign of a live driver
  int opens = -1;  // an inotify instance told of each open of the block
  bool opened = false;
};

DriverBlock::DriverBlock()
    : name_(platform::PosixSharedMemoryName(platform::kBlockName)),
      handles_(std::make_unique<Handles>()) {
  if (std::strchr(name_.c_str() + 1, '/'))
    throw std::runtime_error("OZMIRA_NAMESPACE must not contain '/'");
  RemoveStaleBlock(name_);
  // The block is made complete under a private name and only then given its public one,
  // so that a library connecting at that moment never finds it short or unlocked.
  const std::string draft = name_ + ".draft" + std::to_string(getpid());
  shm_unlink(draft.c_str());
  int fd = shm_open(draft.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) throw Failure("cannot create " + name_);
  handles_->fd = fd;
  // Owner-only, whatever the umask says.
  if (fchmod(fd, S_IRUSR | S_IWUSR) != 0 || flock(fd, LOCK_EX | LOCK_NB) != 0 ||
      !HoldDriverLock(fd) || ftruncate(fd, static_cast<off_t>(kSharedDataSize)) != 0) {
    shm_unlink(draft.c_str());
    close(fd);
    throw Failure("cannot prepare " + name_);
  }
  void* view = mmap(nullptr, kSharedDataSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (view == MAP_FAILED) {
    shm_unlink(draft.c_str());
    close(fd);
    throw Failure("cannot map " + name_);
  }
  data_ = static_cast<SharedData*>(view);
  handles_->draft = draft;
}

void DriverBlock::Publish() {
  // POSIX shared-memory objects live as files in /dev/shm; link() gives the draft its
  // public name atomically and fails if another driver took the name meanwhile.
  const std::string folder = "/dev/shm";
  const std::string& draft = handles_->draft;
  if (link((folder + draft).c_str(), (folder + name_).c_str()) != 0) {
    int code = errno;
    shm_unlink(draft.c_str());
    errno = code;
    throw Failure("cannot publish " + name_);
  }
  shm_unlink(draft.c_str());
  handles_->published = true;
}

void DriverBlock::WatchForClients() {
  // The block is a file in /dev/shm, and the kernel tells of every open of it, the
  // shm_open of a client's connect among them.
  handles_->opens = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (handles_->opens < 0 ||
      inotify_add_watch(handles_->opens, ("/dev/shm" + handles_->draft).c_str(), IN_OPEN) < 0)
    throw Failure("cannot watch " + name_ + " for clients");
}

bool DriverBlock::FirstClientCame() {
  alignas(inotify_event) char events[4096];
  while (!handles_->opened && handles_->opens >= 0 &&
         read(handles_->opens, events, sizeof events) > 0)
    handles_->opened = true;
  return handles_->opened;
}

DriverBlock::~DriverBlock() {
  shm_unlink(handles_->published ? name_.c_str() : handles_->draft.c_str());
  munmap(data_, kSharedDataSize);
  close(handles_->fd);
  if (handles_->opens >= 0) close(handles_->opens);
}

}  // namespace ozmira::driver
