// Named mutexes. In this stand-in a named mutex is the lock of a profile file
// (ProfileLock): the mutex "ANY/NAME" (the part after the last slash) or "NAME" locks the
// profile file NAME, and one named by an absolute path the file at that path, so that a
// program can hold it from before it reads the values it saves until their last write,
// and so that the writes it makes meanwhile reach the file in one rewrite. A mutex is
// owned by one thread at a time, between threads of one process as between processes; a
// process that dies lets go of it.
#pragma once

#include "platform/posix/types.h"

typedef void* LPSECURITY_ATTRIBUTES;

#define WAIT_OBJECT_0 0x00000000
// Never returned here: the lock of a process that dies goes with it, unowned.
#define WAIT_ABANDONED 0x00000080
#define WAIT_TIMEOUT 0x00000102
#define WAIT_FAILED 0xFFFFFFFF

// A handle to the mutex `name`, not owned yet (`initialOwner` must be FALSE; security
// attributes are not looked at). Null, with the last error and a debug text, when the
// name is not one WritePrivateProfileStringA takes (EINVAL). When the profile cannot be
// saved at all (its folder is not to be trusted, or cannot be made), the handle comes
// all the same, with one debug text saying why: a wait owns it at once, and the writes
// of its owner are refused without a debug text each, so that one refused save says so
// once.
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name);

// Takes the mutex, waiting at most `milliseconds`: WAIT_OBJECT_0, or WAIT_TIMEOUT when
// another thread or process held it all that time (one debug text: "NAME: waited
// 1000 ms for the lock another writer holds; writing without it"); the calling thread's
// writes of that profile then go to the file one by one, each without waiting again,
// until the handle is closed. The owning thread may take it again;
// it is released when released as often. WAIT_FAILED (EINVAL) for another handle.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);

// Releases the mutex once; at the last release the writes batched meanwhile reach the
// file (a refused rewrite is told as a debug text, the file left as it was). FALSE
// (EPERM) when the calling thread does not own it.
BOOL ReleaseMutex(HANDLE handle);
