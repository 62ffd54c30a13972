#include "tools/common/OutputFile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/base/descriptor.h"
#include "tools/common/LineText.h"

namespace ozmira {
namespace {

using platform::Descriptor;

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string Why(const std::string& path, const std::string& what) {
  return EscapedForLine(path) + " " + what;
}

std::string SystemWhy(const std::string& path, int error) {
  return EscapedForLine(path) + ": " + std::strerror(error);
}

// Why nothing is to be written at `name` of `folder` when something not a regular file
// has it; "" when the name is free or a regular file's.
std::string NotAFile(int folder, const std::string& name, const std::string& path) {
  struct stat info {};
  if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? "" : SystemWhy(path, errno);
  if (S_ISLNK(info.st_mode)) return Why(path, "is a symbolic link, not written through");
  if (S_ISDIR(info.st_mode)) return Why(path, "is a folder");
  if (S_ISFIFO(info.st_mode)) return Why(path, "is a FIFO, not a file");
  if (!S_ISREG(info.st_mode)) return Why(path, "is a device or socket, not a file");
  return "";
}

// Exclusive creation, never through a link: a name that anything has (a dangling link
// too) fails with EEXIST.
int CreateExclusive(int folder, const std::string& name) {
  return openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

bool WriteAll(int fd, std::span<const unsigned char> bytes) {
  while (!bytes.empty()) {
    const ssize_t put = write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno != EINTR) return false;
    if (put > 0) bytes = bytes.subspan(static_cast<std::size_t>(put));
  }
  return true;
}

// ".NAME." + 12 random letters or digits + ".tmp": nobody can guess it, so nobody can
// plant it first.
std::string RandomTemporaryName(const std::string& name) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char random[12];
  std::size_t got = 0;
  while (got < sizeof random) {
    const ssize_t n = getrandom(random + got, sizeof random - got, 0);
    if (n > 0) got += static_cast<std::size_t>(n);
  }
  std::string temp = "." + name + ".";
  for (unsigned char byte : random) temp += kLetters[byte % (sizeof kLetters - 1)];
  return temp + ".tmp";
}

// Writes the temporary `temp` of `folder` whole and flushed; 0 or the failing code.
int WriteTemporary(int folder, const std::string& temp, std::span<const unsigned char> bytes) {
  Descriptor file(CreateExclusive(folder, temp));
  if (file.get() < 0) return errno;
  if (!WriteAll(file.get(), bytes) || fsync(file.get()) != 0) return errno;
  return file.Close();
}

}  // namespace

std::string WriteWholeFile(const std::string& path, std::span<const unsigned char> bytes) {
  const std::string folderPath = FolderOf(path), name = NameOf(path);
  if (name.empty() || name == "." || name == "..") return Why(path, "names a folder, not a file");
  // The folder is the caller's choice, links and all; inside it every call is relative to
  // this descriptor, so a folder swapped meanwhile changes nothing.
  Descriptor folder(open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) return SystemWhy(folderPath, errno);
  if (std::string why = NotAFile(folder.get(), name, path); !why.empty()) return why;
  std::string temp;
  int error = EEXIST;
  // Another name is drawn in the unlikely case that one is taken already.
  for (int attempt = 0; error == EEXIST && attempt < 8; ++attempt)
    error = WriteTemporary(folder.get(), temp = RandomTemporaryName(name), bytes);
  // The rename replaces whatever has the name by then, a link planted since the check
  // too, and never writes through it.
  if (!error && renameat(folder.get(), temp.c_str(), folder.get(), name.c_str()) != 0)
    error = errno;
  if (error) {
    if (error != EEXIST) unlinkat(folder.get(), temp.c_str(), 0);
    return SystemWhy(path, error);
  }
  fsync(folder.get());  // the rename itself reaches the disk
  return "";
}

struct GrowingFile::Handle {
  int fd = -1, folder = -1;  // the file, and the folder it was made in
  std::string name;
};

GrowingFile::GrowingFile() : handle_(std::make_unique<Handle>()) {}

GrowingFile::~GrowingFile() {
  if (handle_->fd >= 0) close(handle_->fd);
  if (handle_->folder >= 0) close(handle_->folder);
}

std::string GrowingFile::Create(const std::string& path) {
  const std::string name = NameOf(path);
  if (name.empty() || name == "." || name == "..") return Why(path, "names a folder, not a file");
  Descriptor folder(open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) return SystemWhy(FolderOf(path), errno);
  handle_->fd = CreateExclusive(folder.get(), name);
  if (handle_->fd >= 0) {
    fsync(folder.get());  // the new name reaches the disk with the first frames
    handle_->folder = fcntl(folder.get(), F_DUPFD_CLOEXEC, 0);
    handle_->name = name;
    return "";
  }
  const int error = errno;
  if (error != EEXIST) return SystemWhy(path, error);
  const std::string why = NotAFile(folder.get(), name, path);
  return why.empty() ? Why(path, "exists already") : why;
}

bool GrowingFile::Append(std::span<const unsigned char> bytes) {
  return WriteAll(handle_->fd, bytes);
}

void GrowingFile::CutTo(std::uint64_t size) {
  const int error = errno;  // the append's error is what the caller reports
  (void)!ftruncate(handle_->fd, static_cast<off_t>(size));
  errno = error;
}

void GrowingFile::Remove() {
  struct stat made {
  }, named{};
  if (handle_->fd < 0 || fstat(handle_->fd, &made) != 0 ||
      fstatat(handle_->folder, handle_->name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0)
    return;
  if (made.st_dev == named.st_dev && made.st_ino == named.st_ino)
    unlinkat(handle_->folder, handle_->name.c_str(), 0);
}

}  // namespace ozmira
