// Which folders, files and links the profile service trusts, and with it the driver that
// reads the profile and the tool that says whether it can be written. The rule is the
// one a login service applies to a user's own files before it believes them (StrictModes,
// as Debian builds it):
//   - a folder or file must be owned by the caller or root;
//   - others may not write it;
//   - its group may write it only when that group is the owner's private group: a group
//     whose one member is the owner (an account with it as primary group, or the one
//     name listed in it) and that is no one else's primary group, as a umask of 002
//     gives on systems with a group per user;
//   - no entry of its access list (POSIX ACL) lets another account, or a group other
//     than the owner's private group, write it;
//   - every folder on the way from "/" is checked so, not only the last; a folder above
//     the last may also be one that anyone may write but only an entry's owner may
//     rename (sticky, as /tmp), since nobody else can replace what the caller made there;
//   - a symbolic link anywhere on the way is followed only when the caller or root owns
//     the link itself, so the usual dotfile links keep working but a link another user
//     planted is never followed;
//   - the folders are opened one at a time from "/" without following links (openat with
//     O_NOFOLLOW, the trusted links resolved by hand), and a missing one is made with
//     mkdirat, owner-only, so that nothing swapped in meanwhile is followed.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace ozmira::platform {

// A refusal: the system's code for it (EACCES when trust is refused) and a sentence
// saying why, naming the path ("/tmp/x is writable by others").
struct Refusal {
  int error = 0;
  std::string why;
  explicit operator bool() const { return error != 0; }
};

// Who belongs to a group, as the account database tells it.
struct GroupMembers {
  bool found = false;               // the group exists
  std::vector<uid_t> primaryOf;     // the accounts whose primary group it is
  std::vector<std::string> listed;  // the names the group lists as its members
};

// The members of `group`, from the account database (getgrgid, getpwent).
GroupMembers MembersOf(gid_t group);

// Whether a group with these members is the private group of `owner`, named
// `ownerName`: one member in all, the owner.
bool IsPrivateGroup(const GroupMembers& members, uid_t owner, const std::string& ownerName);

// Why `info`, of the folder or file at `path`, is not to be trusted; no refusal when it
// is. `above` allows a sticky folder that anyone may write (a folder above the last).
Refusal CheckTrusted(const struct stat& info, const std::string& path, bool above = false);

// Opens the folder at the absolute `path` by the rule above, for use with the *at calls;
// with `create`, missing folders are made (0700). `path` becomes the folder's path with
// the trusted links resolved. The descriptor, or -1 with the refusal.
int OpenTrustedFolder(std::string& path, bool create, Refusal& refusal);

// Follows `path` while its last component is a symbolic link owned by the caller or
// root, at most 40 links; `path` then names what the last link points to. A path that
// does not exist (or has a file on its way) is left as it stands.
Refusal FollowOwnLinks(std::string& path);

// "/a/b" for "/a/b/c", "/" for "/c"; the name part is the rest.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);

}  // namespace ozmira::platform
