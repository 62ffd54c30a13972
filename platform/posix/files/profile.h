// Profile files: WritePrivateProfileStringA, and the named mutex that groups the writes
// of one save (profile_mutex.h).
//
// The files are INI text: "[Section]" lines, each followed by its "Key=Value" lines. A
// new file gets "\r\n" line endings; an existing file keeps its own. The editing rules
// are EditProfileText's (profile_text.h), the location rules ProfilePath's
// (profile_location.h), the safety and trust rules RewriteFile's (file_rewrite.h), the
// lock ProfileLock's (profile_lock.h).
#pragma once

#include "platform/posix/files/profile_mutex.h"
#include "platform/posix/types.h"

// Sets `key` of `section` in the profile file `fileName` to `value`. Relied on: the key
// holds the new value afterwards; the file, the section or the key is created when
// missing; section and key names match without regard to case; every other line of the
// file (other sections and keys, comments, blank lines, their order and line endings)
// is left exactly as it was; a reader or a crash sees the old file or the new one,
// never a mixture; two writers at once lose neither write; no write waits longer than
// kProfileLockWaitMilliseconds (1 s) for another.
// While the calling thread owns the mutex named `fileName` (CreateMutexA), the write
// waits in the thread's batch and returns TRUE; the batch reaches the file, in one
// rewrite, when the thread releases the mutex.
// Returns nonzero on success. Returns 0, with the last error set, the file untouched and
// the reason written as a debug text (OutputDebugStringA):
//   EINVAL  a null argument (this stand-in deletes neither keys nor sections, and has no
//           cache to flush), a name or value that cannot be written as one line, or a
//           file name that ProfilePath refuses;
//   ENOENT  no profile folder, or the folder of an absolute path does not exist;
//   EACCES  a folder, file or link that is not to be trusted (trusted_path.h), or a
//           folder that may not be written;
//   EISDIR  the file is a folder;
//   EFBIG   the file is larger than kMostProfileBytes (4 MiB), or the disk is full;
//   ETIMEDOUT  another writer held the file's lock for all of a second;
//   other   the system's code of the failing call (ENOSPC for a full disk, ...).
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
