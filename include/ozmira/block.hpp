// The driver's shared-memory block as seen from outside the library: its name, whether
// it is there, whether the library would accept it, and which block it is (a restarted
// driver makes a new one). Looking first is what lets ozmira::Device::connect() fail
// with a value instead of the library's message box.
#pragma once

// clang-format off
#include "detail/needs_cpp20.hpp"  // first: on an older standard, that alone is said
// clang-format on

#include <cstdint>
#include <cstdlib>
#include <string>
#include <system_error>

#include "detail/block_rule.hpp"
#include "detail/windows.hpp"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace ozmira {

// The block's size: the library maps exactly this many bytes.
inline constexpr long long kBlockSize = 11792;

// Why the library would not connect to the block.
enum class BlockRefusal {
  none,           // it would connect
  missing,        // no block under the name: no driver is running
  unopenable,     // there, but it cannot be opened for reading and writing
  foreign_owner,  // owned by another user, neither us nor root
  others_write,   // group or others may write it
  too_short,      // fewer than kBlockSize bytes
  unmappable,     // accepted, but the library could not map it (it went meanwhile)
};

// What a look at the block found.
struct BlockProbe {
  std::string name;  // the name looked for (on POSIX "/" + $OZMIRA_NAMESPACE + "OZ_SharedData")
  BlockRefusal refusal = BlockRefusal::missing;
  std::error_code error;  // the system's error of the failed step, or the one the library gives
  // Where the platform has them (POSIX): owner, permission bits, and the identity that
  // tells a new driver's block from the old one. On Windows a new driver takes over the
  // very block while anyone holds it, so the identity stays 0.
  unsigned owner = 0;
  unsigned mode = 0;
  long long size = 0;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;

  bool exists() const { return refusal != BlockRefusal::missing; }
  bool acceptable() const { return refusal == BlockRefusal::none; }
  bool same_block(const BlockProbe& other) const {
    return acceptable() && other.acceptable() && device == other.device && inode == other.inode;
  }
};

#if !defined(_WIN32)
inline BlockProbe probe_block() {
  using namespace detail;
  BlockProbe probe;
  probe.name = PosixSharedMemoryName(kBlockName);
  auto system = [](int code) { return std::error_code(code, std::generic_category()); };
  // The library opens it read-write; a block it may only read is refused as well.
  int fd = shm_open(probe.name.c_str(), O_RDWR | O_CLOEXEC, 0);
  const int readWriteError = fd < 0 ? errno : 0;
  if (fd < 0) fd = shm_open(probe.name.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) {
    probe.error = system(readWriteError);
    probe.refusal = errno == ENOENT ? BlockRefusal::missing : BlockRefusal::unopenable;
    return probe;
  }
  struct stat info {};
  const bool known = fstat(fd, &info) == 0;
  const int statError = errno;
  close(fd);
  if (!known) {
    probe.refusal = BlockRefusal::unopenable;
    probe.error = system(statError);
    return probe;
  }
  probe.owner = static_cast<unsigned>(info.st_uid);
  probe.mode = static_cast<unsigned>(info.st_mode & 07777);
  probe.size = static_cast<long long>(info.st_size);
  probe.device = static_cast<std::uint64_t>(info.st_dev);
  probe.inode = static_cast<std::uint64_t>(info.st_ino);
  // The codes the library's own opening and mapping give for the same block.
  if (readWriteError) {
    probe.refusal = BlockRefusal::unopenable;
    probe.error = system(readWriteError);
  } else if (!IsOwnedByUsOrRoot(info)) {
    probe.refusal = BlockRefusal::foreign_owner;
    probe.error = system(EACCES);
  } else if (IsWritableByOthers(info)) {
    probe.refusal = BlockRefusal::others_write;
    probe.error = system(EACCES);
  } else if (probe.size < kBlockSize) {
    probe.refusal = BlockRefusal::too_short;
    probe.error = system(EINVAL);
  } else {
    probe.refusal = BlockRefusal::none;
  }
  return probe;
}

#else

inline BlockProbe probe_block() {
  BlockProbe probe;
  // The name the library opens, in the session's namespace.
  probe.name = detail::kBlockName;
  HANDLE mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, probe.name.c_str());
  if (!mapping) {
    const DWORD code = GetLastError();
    probe.error = std::error_code(static_cast<int>(code), std::system_category());
    probe.refusal = code == ERROR_FILE_NOT_FOUND ? BlockRefusal::missing : BlockRefusal::unopenable;
    return probe;
  }
  // A mapping tells its size only through a view: the pages it spans.
  void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  MEMORY_BASIC_INFORMATION region{};
  if (view && VirtualQuery(view, &region, sizeof region) == sizeof region)
    probe.size = static_cast<long long>(region.RegionSize);
  if (view) UnmapViewOfFile(view);
  CloseHandle(mapping);
  if (probe.size < kBlockSize) {
    probe.refusal = BlockRefusal::too_short;
    probe.error = std::error_code(ERROR_ACCESS_DENIED, std::system_category());
  } else {
    probe.refusal = BlockRefusal::none;
  }
  return probe;
}

#endif

// One line on what the probe found: "no block /OZ_SharedData (no driver is running)".
inline std::string describe(const BlockProbe& probe) {
  switch (probe.refusal) {
    case BlockRefusal::none:
      return "the block " + probe.name + " is there";
    case BlockRefusal::missing:
      return "no driver is running (no block " + probe.name + ")";
    case BlockRefusal::unopenable:
      return "the block " + probe.name + " cannot be opened: " + probe.error.message();
    case BlockRefusal::foreign_owner:
      return "the block " + probe.name + " is owned by user " + std::to_string(probe.owner) +
             ", neither you nor root";
    case BlockRefusal::others_write:
      return "group or others may write the block " + probe.name;
    case BlockRefusal::too_short:
      return "the block " + probe.name + " has " + std::to_string(probe.size) +
             " bytes, fewer than " + std::to_string(kBlockSize);
    case BlockRefusal::unmappable:
      break;
  }
  return "the library could not map the block " + probe.name;
}

}  // namespace ozmira
