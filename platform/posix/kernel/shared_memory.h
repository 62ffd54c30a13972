// Named shared memory over POSIX shared-memory objects. The name "X" becomes the
// object "/" + $OZMIRA_NAMESPACE + "X", so that test runs (like sessions) stay apart.
#pragma once

#include "platform/posix/types.h"

#define FILE_MAP_ALL_ACCESS 0xF001F
#define FILE_MAP_WRITE 0x0002
#define FILE_MAP_READ 0x0004

// Opens the existing object for reading and writing. Returns null, with the last error
// set to the system's code, when it does not exist (ENOENT), cannot be opened, or is
// not to be trusted: owned by another user than the caller or root, or writable by
// group or others (EACCES). A name that would not be a single object name fails with
// EINVAL.
HANDLE OpenFileMappingA(DWORD access, BOOL inheritHandle, LPCSTR name);

// Maps `bytes` bytes of the object from the given offset, read-write. Fails (null, last
// error EINVAL) when the object is shorter than offset + bytes, so that a short object
// can never fault on a later access. The view lives until the process ends. The same
// object mapped again, at the same offset and length, gives the view mapped before,
// not a new one; an object that replaced it under the same name gets a view of its own.
LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes);
