// Which folders, files and links the profile service trusts, as a careful login service
// checks a user's own files before it believes them: a folder or file must be owned by
// the caller or root and writable by neither its group nor others, and a symbolic link
// is followed only when the caller or root owns it (the link itself, not its target).
// So a link or file that another user planted, or a folder where anyone may plant one,
// can never turn a write of the caller's into a write of someone else's file.
#pragma once

#include <sys/stat.h>

#include <string>

namespace ozmira::platform {

// A refusal: the system's code for it (EACCES when trust is refused) and a sentence
// saying why, naming the path ("/tmp/x is writable by others").
struct Refusal {
  int error = 0;
  std::string why;
  explicit operator bool() const { return error != 0; }
};

// Why `info`, of the folder or file at `path`, is not to be trusted; no refusal when it
// is.
Refusal CheckTrusted(const struct stat& info, const std::string& path);

// Follows `path` while its last component is a symbolic link owned by the caller or
// root, at most 40 links; `path` then names what the last link points to. A path that
// does not exist is left as it stands.
Refusal FollowOwnLinks(std::string& path);

// Opens the folder at `path` (following own links) for use with the *at calls, and
// checks it; the descriptor, or -1 with the refusal.
int OpenTrustedFolder(std::string& path, Refusal& refusal);

// "/a/b" for "/a/b/c", "/" for "/c"; the name part is the rest.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);

}  // namespace ozmira::platform
