// The stand-in's kernel objects behind a HANDLE: a mapping of shared memory or a named
// mutex. Each kind derives from KernelObject, so that CloseHandle (kernel.h) releases
// any of them and every call can tell a handle of its own kind from another.
#pragma once

#include "platform/posix/types.h"

namespace ozmira::platform {

struct KernelObject {
  virtual ~KernelObject() = default;
};

// The object behind `handle` when it is of kind T, else null.
template <class T>
T* ObjectOf(HANDLE handle) {
  return dynamic_cast<T*>(static_cast<KernelObject*>(handle));
}

}  // namespace ozmira::platform
