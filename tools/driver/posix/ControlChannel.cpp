#include "tools/driver/ControlChannel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/posix/base/trusted_path.h"
#include "tools/common/LineText.h"
#include "tools/driver/Log.h"
#include "tools/driver/posix/AbsolutePath.h"

namespace ozmira::driver {
namespace {

std::runtime_error Refused(const std::string& path, const std::string& why) {
  return std::runtime_error("control channel " + ShortenedForLine(path) + ": " + why);
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

struct ControlChannel::Handles {
  int folder = -1, reader = -1, writer = -1;
  std::string name;
  struct stat made {};

  ~Handles() {
    // Removed only while the name is still the FIFO made, never what replaced it.
    struct stat now {};
    if (folder >= 0 && fstatat(folder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        SameFile(now, made))
      unlinkat(folder, name.c_str(), 0);
    for (int fd : {reader, writer, folder})
      if (fd >= 0) close(fd);
  }
};

ControlChannel::ControlChannel(const std::string& path) {
  if (path.empty()) return;
  auto handles = std::make_unique<Handles>();
  std::string folderPath = platform::FolderOf(AbsolutePath(path));
  platform::Refusal refusal;
  handles->folder = platform::OpenTrustedFolder(folderPath, /*create=*/false, refusal);
  if (handles->folder < 0) throw Refused(path, refusal.why);
  handles->name = platform::NameOf(AbsolutePath(path));
  if (mkfifoat(handles->folder, handles->name.c_str(), S_IRUSR | S_IWUSR) != 0)
    throw Refused(path, errno == EEXIST ? "something of that name is there already (a channel "
                                          "is made new, never taken over)"
                                        : std::strerror(errno));
  // Ours from here: removed again however the rest goes.
  if (fstatat(handles->folder, handles->name.c_str(), &handles->made, AT_SYMLINK_NOFOLLOW) != 0)
    throw Refused(path, std::strerror(errno));
  // The driver holds a writing end itself, so that the FIFO never reads as ended when a
  // writer closes it, and the reading end does not wait for one.
  handles->reader = openat(handles->folder, handles->name.c_str(),
                           O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (handles->reader >= 0)
    handles->writer = openat(handles->folder, handles->name.c_str(),
                             O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  struct stat opened {};
  if (handles->reader < 0 || handles->writer < 0 || fstat(handles->reader, &opened) != 0)
    throw Refused(path, std::strerror(errno));
  if (!SameFile(opened, handles->made) || !S_ISFIFO(opened.st_mode) || opened.st_uid != geteuid() ||
      fchmod(handles->reader, S_IRUSR | S_IWUSR) != 0)
    throw Refused(path, "replaced while it was made");
  handles_ = std::move(handles);
}

ControlChannel::~ControlChannel() = default;

std::vector<std::string> ControlChannel::TakeLines() {
  std::vector<std::string> lines;
  if (!handles_) return lines;
  char chunk[4096];
  ssize_t got = 0;
  while ((got = read(handles_->reader, chunk, sizeof chunk)) > 0) {
    for (ssize_t i = 0; i < got; ++i) {
      if (chunk[i] == '\n') {
        if (!overlong_) lines.push_back(partial_);
        partial_.clear();
        overlong_ = false;
      } else if (!overlong_ && partial_.size() == kLongestControlLine) {
        Log("control: a line of more than %zu bytes, no command: refused", kLongestControlLine);
        partial_.clear();
        overlong_ = true;
      } else if (!overlong_) {
        partial_ += chunk[i];
      }
    }
  }
  return lines;
}

}  // namespace ozmira::driver
