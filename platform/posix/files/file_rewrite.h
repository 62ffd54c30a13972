// Safe rewriting of a small text file in place of the old one, for the profile service.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ozmira::platform {

// Turns the file at `path` into edit(old text) ("" when there is no file yet):
//   - all-or-nothing: the new text goes to a temporary file in the same folder, is
//     flushed to the disk and renamed over the old file, so that a reader, or a crash at
//     any instant, finds either the whole old file or the whole new one (the folder is
//     not flushed: a crash just after the call may bring back the old file, whole);
//   - serialised: an advisory lock (flock) on the folder is held around the
//     read-modify-write, so two processes editing at once lose neither edit;
//   - an existing file keeps its permissions (and its owner and group where the caller
//     may set them); a symbolic link is followed and its target rewritten; a new file
//     gets 0666 less the umask;
//   - nothing is written when the text would not change.
// Returns 0, or the system's error code, with the old file untouched and no temporary
// left behind: EISDIR when the path is a folder, EINVAL when it is another non-regular
// file or edit returns nullopt, the code of the failing call otherwise (EACCES or EROFS
// for a folder that cannot be written, ENOSPC or EFBIG when the disk is full, ...).
int RewriteFile(const std::string& path,
                const std::function<std::optional<std::string>(std::string_view)>& edit);

}  // namespace ozmira::platform
