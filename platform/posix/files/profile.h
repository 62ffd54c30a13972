// Profile files: WritePrivateProfileStringA.
//
// The files are INI text: "[Section]" lines, each followed by its "Key=Value" lines. A
// new file gets "\r\n" line endings; an existing file keeps its own. The editing rules
// are EditProfileText's (profile_text.h), the location rules ProfilePath's
// (profile_location.h), the safety rules RewriteFile's (file_rewrite.h).
#pragma once

#include "platform/posix/types.h"

// Sets `key` of `section` in the profile file `fileName` to `value`. Relied on: the key
// holds the new value afterwards; the file, the section or the key is created when
// missing; section and key names match without regard to case; every other line of the
// file (other sections and keys, comments, blank lines, their order and line endings)
// is left exactly as it was; a reader or a crash sees the old file or the new one,
// never a mixture; two processes writing at once lose neither write.
// Returns nonzero on success. Returns 0, with the last error set and the file untouched:
//   EINVAL  a null argument (this stand-in deletes neither keys nor sections, and has no
//           cache to flush), a name or value that cannot be written as one line, or a
//           file name that ProfilePath refuses;
//   ENOENT  no profile folder, or the folder of an absolute path does not exist;
//   EISDIR  the file is a folder;
//   other   the system's code of the failing call (EACCES for a folder that may not be
//           written, ENOSPC for a full disk, ...).
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
