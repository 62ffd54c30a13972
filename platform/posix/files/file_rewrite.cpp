#include "platform/posix/files/file_rewrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/posix/base/descriptor.h"
#include "platform/posix/base/profile_check.h"

namespace ozmira::platform {
namespace {

Refusal Failed(const std::string& path) { return {errno, path + ": " + std::strerror(errno)}; }

// Reads to the end, but never more than one byte past the limit.
int ReadAll(int fd, std::string& text) {
  char chunk[4096];
  while (text.size() <= kMostProfileBytes) {
    ssize_t got = read(fd, chunk, sizeof chunk);
    if (got == 0) return 0;
    if (got < 0 && errno != EINTR) return errno;
    if (got > 0) text.append(chunk, static_cast<std::size_t>(got));
  }
  return EFBIG;
}

int WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t put = write(fd, text.data(), text.size());
    if (put < 0 && errno != EINTR) return errno;
    if (put > 0) text.remove_prefix(static_cast<std::size_t>(put));
  }
  return 0;
}

struct OldFile {
  bool exists = false;
  struct stat info {};
  std::string text;
};

Refusal ReadOldFile(int folder, const std::string& path, OldFile& old) {
  // Non-blocking, so that a FIFO planted under the name cannot hang the caller; no link
  // is followed here, the trusted ones were followed before.
  Descriptor file(
      openat(folder, NameOf(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW));
  if (!file.ok()) return errno == ENOENT ? Refusal{} : Failed(path);
  if (fstat(file.get(), &old.info) != 0) return Failed(path);
  if (Refusal refusal = CheckExistingProfile(folder, NameOf(path), old.info, path)) return refusal;
  const std::string tooLarge =
      path + " is larger than " + std::to_string(kMostProfileBytes) + " bytes";
  old.exists = true;
  int error = ReadAll(file.get(), old.text);
  if (error == EFBIG) return {EFBIG, tooLarge};
  return error ? Refusal{error, path + ": " + std::strerror(error)} : Refusal{};
}

// ".NAME." + 12 random letters or digits + ".tmp": nobody can guess the next one, so
// nobody can plant it first.
constexpr std::size_t kRandomLetters = 12;

std::string TemporaryPrefix(const std::string& name) { return "." + name + "."; }

bool IsTemporaryOf(std::string_view entry, const std::string& name) {
  const std::string prefix = TemporaryPrefix(name);
  return entry.size() == prefix.size() + kRandomLetters + 4 && entry.starts_with(prefix) &&
         entry.ends_with(".tmp");
}

std::string RandomTemporaryName(const std::string& name) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char random[kRandomLetters];
  std::size_t got = 0;
  while (got < sizeof random) {
    ssize_t n = getrandom(random + got, sizeof random - got, 0);
    if (n > 0) got += static_cast<std::size_t>(n);
  }
  std::string temp = TemporaryPrefix(name);
  for (unsigned char byte : random) temp += kLetters[byte % (sizeof kLetters - 1)];
  return temp + ".tmp";
}

// Temporaries of this file that the caller's own crashed writes left; under the lock no
// write of the caller's is under way, so each one found is a leftover.
void RemoveLeftovers(int folder, const std::string& name) {
  DIR* listing = fdopendir(dup(folder));
  if (!listing) return;
  while (const dirent* entry = readdir(listing)) {
    struct stat info {};
    if (IsTemporaryOf(entry->d_name, name) &&
        fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
        info.st_uid == geteuid())
      unlinkat(folder, entry->d_name, 0);
  }
  closedir(listing);
}

int WriteNewFile(int folder, const std::string& temp, const OldFile& old, std::string_view text) {
  Descriptor file(openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                         old.exists ? 0600 : 0644));
  if (!file.ok()) return errno;
  if (old.exists) {
    if (fchmod(file.get(), old.info.st_mode & 07777) != 0) return errno;
    if (old.info.st_uid != geteuid() || old.info.st_gid != getegid())
      (void)!fchown(file.get(), old.info.st_uid, old.info.st_gid);  // where allowed
  }
  if (int error = WriteAll(file.get(), text)) return error;
  if (fsync(file.get()) != 0) return errno;
  return file.Close();
}

}  // namespace

Refusal RewriteFile(const std::string& path,
                    const std::function<std::optional<std::string>(std::string_view)>& edit,
                    bool lockHeld) {
  std::string target = path;
  if (Refusal refusal = FollowOwnLinks(target)) return refusal;
  std::string folderPath = FolderOf(target);
  Refusal refusal;
  Descriptor folder(OpenTrustedFolder(folderPath, /*create=*/false, refusal));
  if (!folder.ok()) return refusal;
  target = folderPath + "/" + NameOf(target);

  OldFile old;
  if ((refusal = ReadOldFile(folder.get(), target, old))) return refusal;
  std::optional<std::string> text = edit(old.text);
  if (!text) return {EINVAL, "the text cannot be written as one line"};
  if (old.exists && *text == old.text) return {};

  const std::string name = NameOf(target);
  if (lockHeld) RemoveLeftovers(folder.get(), name);
  std::string temp;
  int error = EEXIST;
  // Another name is drawn in the unlikely case that one is taken already.
  for (int attempt = 0; error == EEXIST && attempt < 8; ++attempt)
    error = WriteNewFile(folder.get(), temp = RandomTemporaryName(name), old, *text);
  if (!error && renameat(folder.get(), temp.c_str(), folder.get(), name.c_str()) != 0)
    error = errno;
  if (error) {
    if (error != EEXIST) unlinkat(folder.get(), temp.c_str(), 0);
    return {error, target + ": " + std::strerror(error)};
  }
  // The rename itself reaches the disk: after a power cut the folder names the new file.
  if (fsync(folder.get()) != 0) return {errno, folderPath + ": " + std::strerror(errno)};
  return {};
}

}  // namespace ozmira::platform
