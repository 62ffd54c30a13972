#include "platform/posix/base/trusted_path.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <span>
#include <utility>

#include "platform/posix/base/little_endian.h"

namespace ozmira::platform {
namespace {

// The kernel's own limit on links followed in one lookup.
constexpr int kMostLinks = 40;

bool IsTrustedOwner(uid_t owner) { return owner == geteuid() || owner == 0; }

Refusal Refuse(int error, std::string why) { return {error, std::move(why)}; }

Refusal SystemRefusal(const std::string& path) {
  return Refuse(errno, path + ": " + std::strerror(errno));
}

std::string OwnerText(uid_t owner) {
  return "owned by user " + std::to_string(owner) + ", neither you nor root";
}

std::string NameOfAccount(uid_t account) {
  std::vector<char> buffer(16384);
  passwd entry{}, *found = nullptr;
  if (getpwuid_r(account, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return "";
  return found->pw_name;
}

// What the link `name` in the folder `folder` (or AT_FDCWD) points to, into `to`. The
// buffer is the longest path the system resolves, not the size lstat gives, which is 0
// for the system's own links (/proc/self).
Refusal ReadLinkAt(int folder, const std::string& name, const std::string& path, std::string& to) {
  std::vector<char> target(PATH_MAX + 1);
  const ssize_t length = readlinkat(folder, name.c_str(), target.data(), target.size());
  if (length < 0) return SystemRefusal(path);
  if (static_cast<std::size_t>(length) == target.size())
    return Refuse(ENAMETOOLONG, path + ": " + std::strerror(ENAMETOOLONG));
  to.assign(target.data(), static_cast<std::size_t>(length));
  return {};
}

// The path's components, without empty ones and ".".
std::deque<std::string> Components(const std::string& path) {
  std::deque<std::string> parts;
  for (std::size_t at = 0; at <= path.size();) {
    std::size_t slash = std::min(path.find('/', at), path.size());
    std::string part = path.substr(at, slash - at);
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    at = slash + 1;
  }
  return parts;
}

std::string Joined(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// Where a walk stands: the folder reached, open, and its path.
struct Walk {
  int fd = -1;
  std::string at;
  ~Walk() {
    if (fd >= 0) close(fd);
  }
  // Back to "/", checked like any folder.
  Refusal Restart(bool more) {
    if (fd >= 0) close(fd);
    at = "/";
    fd = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0) return SystemRefusal("/");
    return CheckTrusted(info, "/", more);
  }
};

// The POSIX access list as the kernel stores it in the attribute
// "system.posix_acl_access": a version, then entries of a tag, permissions and an id.
constexpr std::uint32_t kAccessListVersion = 2;
constexpr std::uint16_t kNamedUser = 0x02, kNamedGroup = 0x08;
constexpr std::uint16_t kWrite = 0x02;
constexpr std::size_t kAccessEntryBytes = 8;

// Why the access list of `path` lets someone other than `owner` (or their private
// group) write it; no refusal when it does not, or there is none. An access list that
// cannot be read is taken to grant others write.
Refusal CheckAccessList(const std::string& path, uid_t owner) {
  std::uint8_t list[4096];
  const ssize_t size = lgetxattr(path.c_str(), "system.posix_acl_access", list, sizeof list);
  if (size < 0)
    return errno == ENODATA || errno == ENOTSUP
               ? Refusal{}
               : Refuse(EACCES, path + ": its access list cannot be read: " + std::strerror(errno));
  const std::span<const std::uint8_t> entries(list, static_cast<std::size_t>(size));
  const std::size_t bytes = entries.size();
  if (bytes < 4 || (bytes - 4) % kAccessEntryBytes != 0 ||
      ReadDword(entries, 0) != kAccessListVersion)
    return Refuse(EACCES, path + " has an access list of a kind not known here");
  for (std::size_t at = 4; at < bytes; at += kAccessEntryBytes) {
    const std::uint16_t tag = ReadWord(entries, at), permissions = ReadWord(entries, at + 2);
    const std::uint32_t id = ReadDword(entries, at + 4);
    if (!(permissions & kWrite)) continue;
    if (tag == kNamedUser && id != owner)
      return Refuse(
          EACCES, path + " is writable by user " + std::to_string(id) + " through its access list");
    if (tag == kNamedGroup &&
        !IsPrivateGroup(MembersOf(static_cast<gid_t>(id)), owner, NameOfAccount(owner)))
      return Refuse(EACCES, path + " is writable by group " + std::to_string(id) +
                                " through its access list");
  }
  return {};
}

}  // namespace

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

GroupMembers MembersOf(gid_t group) {
  GroupMembers members;
  std::vector<char> buffer(65536);
  struct group entry {};
  struct group* found = nullptr;
  if (getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
    return members;
  members.found = true;
  for (char** name = found->gr_mem; name && *name; ++name) members.listed.emplace_back(*name);
  // The walk through every account has one cursor per process.
  static std::mutex accountWalk;
  std::lock_guard<std::mutex> hold(accountWalk);
  setpwent();
  while (const passwd* account = getpwent())
    if (account->pw_gid == group) members.primaryOf.push_back(account->pw_uid);
  endpwent();
  return members;
}

bool IsPrivateGroup(const GroupMembers& members, uid_t owner, const std::string& ownerName) {
  if (!members.found) return false;
  for (uid_t account : members.primaryOf)
    if (account != owner) return false;
  for (const std::string& name : members.listed)
    if (name != ownerName) return false;
  // An owner both listed and with the group as primary group is still one member.
  return !members.primaryOf.empty() || !members.listed.empty();
}

Refusal CheckTrusted(const struct stat& info, const std::string& path, bool above) {
  if (!IsTrustedOwner(info.st_uid)) return Refuse(EACCES, path + " is " + OwnerText(info.st_uid));
  // Nobody but an entry's owner may rename or remove it in a sticky folder.
  if (above && S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX)) return {};
  if (info.st_mode & S_IWOTH) return Refuse(EACCES, path + " is writable by others");
  if (!(info.st_mode & S_IWGRP)) return {};
  // With an access list the group's bits are its mask: what its entries may grant.
  if (Refusal refusal = CheckAccessList(path, info.st_uid)) return refusal;
  if (!IsPrivateGroup(MembersOf(info.st_gid), info.st_uid, NameOfAccount(info.st_uid)))
    return Refuse(EACCES, path + " is writable by its group " + std::to_string(info.st_gid) +
                              ", which is not its owner's private group");
  return {};
}

Refusal FollowOwnLinks(std::string& path) {
  for (int links = 0;; ++links) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0)
      return errno == ENOENT || errno == ENOTDIR
                 ? Refusal{}
                 : Refuse(errno, path + ": " + std::strerror(errno));
    if (!S_ISLNK(info.st_mode)) return {};
    if (links == kMostLinks) return Refuse(ELOOP, path + ": too many links");
    if (!IsTrustedOwner(info.st_uid))
      return Refuse(EACCES, "the link " + path + " is " + OwnerText(info.st_uid));
    std::string to;
    if (Refusal refusal = ReadLinkAt(AT_FDCWD, path, path, to)) return refusal;
    path = to.starts_with('/') ? to : FolderOf(path) + "/" + to;
  }
}

int OpenTrustedFolder(std::string& path, bool create, Refusal& refusal) {
  if (!path.starts_with('/')) {
    refusal = Refuse(EINVAL, path + " is not an absolute path");
    return -1;
  }
  std::deque<std::string> rest = Components(path);
  Walk walk;
  if ((refusal = walk.Restart(!rest.empty()))) return -1;
  int links = 0;
  while (!rest.empty()) {
    const std::string name = rest.front();
    rest.pop_front();
    if (name == "..") {
      // The path walked so far holds no link, so its parent is its parent.
      std::deque<std::string> up = Components(FolderOf(walk.at));
      rest.insert(rest.begin(), up.begin(), up.end());
      if ((refusal = walk.Restart(!rest.empty()))) return -1;
      continue;
    }
    const std::string next = Joined(walk.at, name);
    struct stat info {};
    if (fstatat(walk.fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT || !create) return refusal = SystemRefusal(next), -1;
      if (mkdirat(walk.fd, name.c_str(), 0700) != 0 && errno != EEXIST)
        return refusal = SystemRefusal(next), -1;
      rest.push_front(name);  // looked at again, whoever made it
      continue;
    }
    if (S_ISLNK(info.st_mode)) {
      if (++links > kMostLinks) return refusal = Refuse(ELOOP, next + ": too many links"), -1;
      if (!IsTrustedOwner(info.st_uid))
        return refusal = Refuse(EACCES, "the link " + next + " is " + OwnerText(info.st_uid)), -1;
      std::string to;
      if ((refusal = ReadLinkAt(walk.fd, name, next, to))) return -1;
      std::deque<std::string> through = Components(to);
      rest.insert(rest.begin(), through.begin(), through.end());
      if (to.starts_with('/') && (refusal = walk.Restart(!rest.empty()))) return -1;
      continue;
    }
    if (!S_ISDIR(info.st_mode)) return refusal = Refuse(ENOTDIR, next + " is not a folder"), -1;
    const int child =
        openat(walk.fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (child < 0) return refusal = SystemRefusal(next), -1;
    close(walk.fd);
    walk.fd = child;
    walk.at = next;
    if (fstat(child, &info) != 0) return refusal = SystemRefusal(next), -1;
    if ((refusal = CheckTrusted(info, next, !rest.empty()))) return -1;
  }
  path = walk.at;
  refusal = {};
  return std::exchange(walk.fd, -1);
}

}  // namespace ozmira::platform
