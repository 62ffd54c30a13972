#include "platform/posix/kernel/shared_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/posix/base/shared_memory_trust.h"
#include "platform/posix/kernel/kernel.h"

namespace {

struct MappingHandle {
  int fd;
};

}  // namespace

HANDLE OpenFileMappingA(DWORD, BOOL, LPCSTR name) {
  std::string objectName = PosixSharedMemoryName(name);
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
  if (!IsTrustworthySharedMemory(info)) {
    close(fd);
    SetLastError(EACCES);
    return nullptr;
  }
  return new MappingHandle{fd};
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes) {
  auto* handle = static_cast<MappingHandle*>(mapping);
  if (!handle || bytes == 0) {
    SetLastError(EINVAL);
    return nullptr;
  }
  off_t offset = static_cast<off_t>((static_cast<std::uint64_t>(offsetHigh) << 32) | offsetLow);
  struct stat info {};
  if (fstat(handle->fd, &info) != 0) {
    SetLastError(static_cast<DWORD>(errno));
    return nullptr;
  }
  // A shorter object would map, but fault on the first access past its end.
  if (info.st_size < offset || static_cast<std::uint64_t>(info.st_size - offset) < bytes) {
    SetLastError(EINVAL);
    return nullptr;
  }
  void* view = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, handle->fd, offset);
  if (view == MAP_FAILED) {
    SetLastError(static_cast<DWORD>(errno));
    return nullptr;
  }
  return view;
}

BOOL CloseHandle(HANDLE handle) {
  auto* mapping = static_cast<MappingHandle*>(handle);
  if (!mapping) {
    SetLastError(EINVAL);
    return FALSE;
  }
  close(mapping->fd);
  delete mapping;
  return TRUE;
}
