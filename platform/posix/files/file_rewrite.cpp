#include "platform/posix/files/file_rewrite.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace ozmira::platform {
namespace {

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
  // Closes now, so that a failing close (a late write error) can be reported.
  int Close() { return close(std::exchange(fd_, -1)) == 0 ? 0 : errno; }

 private:
  int fd_;
};

int ReadAll(int fd, std::string& text) {
  char chunk[4096];
  for (;;) {
    ssize_t got = read(fd, chunk, sizeof chunk);
    if (got == 0) return 0;
    if (got < 0 && errno != EINTR) return errno;
    if (got > 0) text.append(chunk, static_cast<std::size_t>(got));
  }
}

int WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t put = write(fd, text.data(), text.size());
    if (put < 0 && errno != EINTR) return errno;
    if (put > 0) text.remove_prefix(static_cast<std::size_t>(put));
  }
  return 0;
}

// A profile that is a link to a file kept elsewhere (dotfiles) stays a link.
int FollowLink(const std::string& path, std::string& target) {
  struct stat info {};
  target = path;
  if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return 0;
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return errno;
  target = real;
  std::free(real);
  return 0;
}

struct OldFile {
  bool exists = false;
  struct stat info {};
  std::string text;
};

int ReadOldFile(int folder, const char* name, OldFile& old) {
  // Non-blocking, so that a FIFO planted under the name cannot hang the caller.
  Descriptor file(openat(folder, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW));
  if (!file.ok()) return errno == ENOENT ? 0 : errno;
  if (fstat(file.get(), &old.info) != 0) return errno;
  if (S_ISDIR(old.info.st_mode)) return EISDIR;
  if (!S_ISREG(old.info.st_mode)) return EINVAL;
  old.exists = true;
  return ReadAll(file.get(), old.text);
}

int WriteNewFile(int folder, const char* temp, const OldFile& old, std::string_view text) {
  Descriptor file(openat(folder, temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
  if (!file.ok()) return errno;
  if (old.exists) {
    if (fchmod(file.get(), old.info.st_mode & 07777) != 0) return errno;
    if (old.info.st_uid != geteuid() || old.info.st_gid != getegid())
      (void)!fchown(file.get(), old.info.st_uid, old.info.st_gid);  // allowed for root only
  }
  if (int error = WriteAll(file.get(), text)) return error;
  if (fsync(file.get()) != 0) return errno;
  return file.Close();
}

}  // namespace

int RewriteFile(const std::string& path,
                const std::function<std::optional<std::string>(std::string_view)>& edit) {
  std::string target;
  if (int error = FollowLink(path, target)) return error;
  std::size_t slash = target.rfind('/');
  std::string folderPath = slash == std::string::npos ? "."
                           : slash == 0               ? "/"
                                                      : target.substr(0, slash);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);

  Descriptor folder(open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.ok()) return errno;
  // Held until the folder is closed on return; every writer of the folder's profiles
  // takes it, which also makes the one temporary name below safe to reuse.
  while (flock(folder.get(), LOCK_EX) != 0)
    if (errno != EINTR) return errno;

  OldFile old;
  if (int error = ReadOldFile(folder.get(), name.c_str(), old)) return error;
  std::optional<std::string> text = edit(old.text);
  if (!text) return EINVAL;
  if (old.exists && *text == old.text) return 0;

  std::string temp = "." + name + ".tmp";
  unlinkat(folder.get(), temp.c_str(), 0);  // the leftover of a crash, if any
  int error = WriteNewFile(folder.get(), temp.c_str(), old, *text);
  if (!error && renameat(folder.get(), temp.c_str(), folder.get(), name.c_str()) != 0)
    error = errno;
  if (error) {
    unlinkat(folder.get(), temp.c_str(), 0);
    return error;
  }
  return 0;
}

}  // namespace ozmira::platform
