/*
 * Finds out whether the shared memory block exists and why it would be refused, without mapping
 * it. The probe opens it, copies owner, mode, size and identity from fstat, closes it and then
 * judges what it copied. An empty refusal means that no check objected.
 */
#include "tools/cli/BlockProbe.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/base/shared_memory_name.h"
#include "platform/posix/base/shared_memory_trust.h"
#include "shared/SharedData.h"
#include "tools/cli/Formats.h"

namespace ozmira::cli {
namespace {

// The first objection wins, in the order owner, write permission, size.
std::string Refusal(const struct stat& info) {
  if (!IsOwnedByUsOrRoot(info))
    return Printf("owned by user %u, neither you nor root", static_cast<unsigned>(info.st_uid));
  if (IsWritableByOthers(info))
    return Printf("group or others may write it (mode %04o)",
                  static_cast<unsigned>(info.st_mode & 07777));
  if (info.st_size < static_cast<off_t>(kSharedDataSize))
    return Printf("%lld bytes, shorter than the block's %zu", static_cast<long long>(info.st_size),
                  kSharedDataSize);
  return "";
}

}  // namespace

BlockProbe ProbeBlock() {
  BlockProbe probe;
  probe.name = platform::PosixSharedMemoryName("OZ_SharedData");
  // The library opens it read-write; a block it may only read is refused as well.
  int fd = shm_open(probe.name.c_str(), O_RDWR | O_CLOEXEC, 0);
  // Kept because the read-only attempt below may overwrite errno. That attempt serves to examine a
  // block that cannot be written; the first error is still the one reported.
  const int readWriteError = fd < 0 ? errno : 0;
  if (fd < 0) fd = shm_open(probe.name.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) {
    // A block that is not there is no refusal, so the probe returns without a reason.
    if (errno != ENOENT) {
      probe.exists = true;
      probe.refusal = std::string("cannot be opened: ") + std::strerror(readWriteError);
    }
    return probe;
  }
  struct stat info {};
  const bool known = fstat(fd, &info) == 0;
  // Saved before close, which may change errno.
  const int statError = errno;
  close(fd);
  probe.exists = true;
  if (!known) {
    probe.refusal = std::string("cannot be examined: ") + std::strerror(statError);
    return probe;
  }
  probe.owner = static_cast<unsigned>(info.st_uid);
  probe.ownerText = Printf("uid %u%s", *probe.owner,
                           info.st_uid == geteuid() ? " (you)"
                           : info.st_uid == 0       ? " (root)"
                                                    : "");
  probe.mode = info.st_mode & 07777;
  probe.size = static_cast<long long>(info.st_size);
  probe.device = info.st_dev;
  probe.inode = info.st_ino;
  probe.refusal =
      readWriteError ? std::string("cannot be opened for writing: ") + std::strerror(readWriteError)
                     : Refusal(info);
  return probe;
}

}  // namespace ozmira::cli
