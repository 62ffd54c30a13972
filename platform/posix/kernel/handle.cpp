/*
 * Deletes a kernel object of any kind through KernelObject's virtual destructor; null fails with
 * EINVAL.
 */
#include "platform/posix/kernel/handle.h"

#include <cerrno>

#include "platform/posix/kernel/kernel.h"

BOOL CloseHandle(HANDLE handle) {
  if (!handle) {
    SetLastError(EINVAL);
    return FALSE;
  }
  delete static_cast<ozmira::platform::KernelObject*>(handle);
  return TRUE;
}
