/*
 * Decides whether a path may be used, by the owner and mode bits of what it names.
 * OpenTrustedFolder ties the steps together: FollowOwnLinks rewrites the path until its last
 * component is no link, the folder is opened, and CheckTrusted judges the opened descriptor.
 * Failures travel as a Refusal, whose zero error means success.
 */
#include "platform/posix/files/trusted_path.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace ozmira::platform {
namespace {

// The kernel's own limit on links followed in one lookup.
constexpr int kMostLinks = 40;

bool IsTrustedOwner(uid_t owner) { return owner == geteuid() || owner == 0; }

Refusal Refuse(int error, std::string why) { return {error, std::move(why)}; }

std::string OwnerText(uid_t owner) {
  return "owned by user " + std::to_string(owner) + ", neither you nor root";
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

// Mode 0755 passes and 0775 is refused for its group; 0777 is reported as writable by others,
// since that bit is tested first.
Refusal CheckTrusted(const struct stat& info, const std::string& path) {
  if (!IsTrustedOwner(info.st_uid)) return Refuse(EACCES, path + " is " + OwnerText(info.st_uid));
  if (info.st_mode & S_IWOTH) return Refuse(EACCES, path + " is writable by others");
  if (info.st_mode & S_IWGRP) return Refuse(EACCES, path + " is writable by its group");
  return {};
}

Refusal FollowOwnLinks(std::string& path) {
  for (int links = 0;; ++links) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0)
      return errno == ENOENT ? Refusal{} : Refuse(errno, path + ": " + std::strerror(errno));
    if (!S_ISLNK(info.st_mode)) return {};
    // Forty links may be followed; meeting a forty-first fails, which also ends a cycle of links.
    if (links == kMostLinks) return Refuse(ELOOP, path + ": too many links");
    if (!IsTrustedOwner(info.st_uid))
      return Refuse(EACCES, "the link " + path + " is " + OwnerText(info.st_uid));
    // readlink cuts a long target short without an error and adds no NUL. The spare byte exposes
    // that: for a size of 10 the buffer holds 11, and a length of 11 means the target has grown.
    std::vector<char> target(static_cast<std::size_t>(info.st_size) + 1);
    ssize_t length = readlink(path.c_str(), target.data(), target.size());
    // A link replaced meanwhile by a longer one is read again on the next round.
    if (length < 0) return Refuse(errno, path + ": " + std::strerror(errno));
    if (static_cast<std::size_t>(length) == target.size()) continue;
    std::string to(target.data(), static_cast<std::size_t>(length));
    // A relative target counts from the link's own folder: "/a/b" pointing to "c" becomes "/a/c".
    path = to.starts_with('/') ? to : FolderOf(path) + "/" + to;
  }
}

int OpenTrustedFolder(std::string& path, Refusal& refusal) {
  if ((refusal = FollowOwnLinks(path))) return -1;
  // No link now: one planted after the check above is refused, not followed.
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    refusal = Refuse(errno, path + ": " + std::strerror(errno));
    return -1;
  }
  struct stat info {};
  // Asks the descriptor, not the path, so the folder checked is the one the caller goes on to use
  // and must close.
  if (fstat(fd, &info) != 0)
    refusal = Refuse(errno, path + ": " + std::strerror(errno));
  else
    refusal = CheckTrusted(info, path);
  if (refusal) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace ozmira::platform
