// Safe rewriting of a small text file in place of the old one, for the profile service.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/posix/base/profile_check.h"

namespace ozmira::platform {

// Turns the file at `path` into edit(old text) ("" when there is no file yet), once. The
// caller holds the file's ProfileLock, so no other writer edits it meanwhile (unless its
// wait for the lock ran out).
//   - trusted: a symbolic link is followed, and its target rewritten, only when the
//     caller or root owns the link; every folder of the path and an existing file must
//     pass the trust rule (trusted_path.h); anything else is refused and left untouched;
//   - a read-only file (no write permission for anyone) is left alone, as Windows leaves
//     a read-only profile, and so is a file the caller may not write;
//   - all-or-nothing: the new text goes to a temporary file in the same folder, created
//     exclusively under an unpredictable name, flushed to the disk and renamed over the
//     old file, and the folder is flushed after the rename, so that a reader, a crash or
//     a power cut at any instant finds either the whole old file or the whole new one,
//     and once the call has returned, the new one; temporaries that a crashed write of
//     the caller's left behind are removed when the lock is held;
//   - an existing file keeps its permissions (and its group where the caller may set
//     it); a new file gets 0644 less the umask, never writable by group or others;
//   - the file is read once and nothing is written when the text would not change.
// Returns no refusal, or the system's code and why, with the old file untouched and no
// temporary left behind: EACCES for what is not to be trusted or read-only, EISDIR when the path is
// a folder, EINVAL when it is another non-regular file or edit returns nullopt, EFBIG
// for a file larger than kMostProfileBytes, the code of the failing call otherwise
// (EACCES or EROFS for a folder that cannot be written, ENOSPC when the disk is full).
// `lockHeld` says whether the caller holds the lock (a writer whose wait ran out writes
// without it): only then are leftover temporaries removed, since only then can none of
// them be another writer's, under way.
Refusal RewriteFile(const std::string& path,
                    const std::function<std::optional<std::string>(std::string_view)>& edit,
                    bool lockHeld = true);

}  // namespace ozmira::platform
