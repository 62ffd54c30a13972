#include "platform/posix/kernel/shared_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/posix/base/shared_memory_name.h"
#include "platform/posix/base/shared_memory_trust.h"
#include "platform/posix/kernel/handle.h"
#include "platform/posix/kernel/kernel.h"
#include "platform/posix/kernel/no_exceptions.h"

namespace {

// The object and what fstat said of it when it was opened: its identity and size, as a
// mapping object keeps the size of its section, so that mapping it needs no second look.
struct MappingHandle : ozmira::platform::KernelObject {
  MappingHandle(int descriptor, const struct stat& opened) : fd(descriptor), info(opened) {}
  ~MappingHandle() override { close(fd); }
  int fd;
  struct stat info;
};

// Every view mapped so far. Views are never unmapped, so an object keeps its identity
// (device and inode) while it is listed, and a host that maps the same object again,
// reconnecting for the life of its process, gets the same view instead of a new one
// each time, which would use up its address space.
struct MappedView {
  dev_t device;
  ino_t inode;
  off_t offset;
  SIZE_T bytes;
  void* view;
};
std::mutex viewsLock;
std::vector<MappedView> views;

}  // namespace

HANDLE OpenFileMappingA(DWORD, BOOL, LPCSTR name) {
  return ozmira::platform::WithoutExceptions<HANDLE>(HANDLE{nullptr}, [&]() -> HANDLE {
    std::string objectName = ozmira::platform::PosixSharedMemoryName(name);
    if (!name || std::strchr(objectName.c_str() + 1, '/') || objectName.size() > 255) {
      SetLastError(EINVAL);
      return nullptr;
    }
    int fd = shm_open(objectName.c_str(), O_RDWR | O_CLOEXEC, 0);
    if (fd < 0) {
      SetLastError(static_cast<DWORD>(errno));
      return nullptr;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
      int code = errno;
      close(fd);
      SetLastError(static_cast<DWORD>(code));
      return nullptr;
    }
    if (!ozmira::platform::IsTrustworthySharedMemory(info)) {
      close(fd);
      SetLastError(EACCES);
      return nullptr;
    }
    // The handle is the object's base, as CloseHandle and ObjectOf take it.
    return static_cast<ozmira::platform::KernelObject*>(new MappingHandle(fd, info));
  });
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes) {
  return ozmira::platform::WithoutExceptions<LPVOID>(LPVOID{nullptr}, [&]() -> LPVOID {
    auto* handle = ozmira::platform::ObjectOf<MappingHandle>(mapping);
    if (!handle || bytes == 0) {
      SetLastError(EINVAL);
      return nullptr;
    }
    off_t offset = static_cast<off_t>((static_cast<std::uint64_t>(offsetHigh) << 32) | offsetLow);
    const struct stat& info = handle->info;
    // A shorter object would map, but fault on the first access past its end.
    if (info.st_size < offset || static_cast<std::uint64_t>(info.st_size - offset) < bytes) {
      SetLastError(EINVAL);
      return nullptr;
    }
    std::lock_guard<std::mutex> hold(viewsLock);
    for (const MappedView& mapped : views)
      if (mapped.device == info.st_dev && mapped.inode == info.st_ino && mapped.offset == offset &&
          mapped.bytes == bytes)
        return mapped.view;
    views.reserve(views.size() + 1);  // before the mapping, which could not be taken back
    void* view = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, handle->fd, offset);
    if (view == MAP_FAILED) {
      SetLastError(static_cast<DWORD>(errno));
      return nullptr;
    }
    views.push_back({info.st_dev, info.st_ino, offset, bytes, view});
    return view;
  });
}
