// Which shared-memory objects are trusted as the block. Kept header-only so that the
// stand-in, which refuses the others, and the tools, which tell the user why a block
// would be refused, judge it by the same rule.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

// The block carries the pointer and the buttons of the user's session, so a block that
// someone else planted, or that others could rewrite, must not be trusted.
inline bool IsOwnedByUsOrRoot(const struct stat& info) {
  return info.st_uid == geteuid() || info.st_uid == 0;
}
inline bool IsWritableByOthers(const struct stat& info) {
  return (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}
inline bool IsTrustworthySharedMemory(const struct stat& info) {
  return IsOwnedByUsOrRoot(info) && !IsWritableByOthers(info);
}
