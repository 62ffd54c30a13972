// The profile file as Settings::save() looks at it afterwards: which file is at its path,
// and its text. Where it is and what it holds are the profile's own rules
// (profile_rule.hpp).
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

#if defined(_WIN32)
#include <filesystem>
#else
#include <sys/stat.h>
#endif

#include "profile_rule.hpp"

namespace ozmira::detail {

// Which file is at the path: a replace (the library writes a new file and renames it
// into place) gives another one.
struct FileIdentity {
  bool exists = false;
  std::uint64_t inode = 0, size = 0;
  std::int64_t modified = 0;  // nanoseconds on POSIX, the file time's units on Windows
  bool operator==(const FileIdentity&) const = default;
};

inline FileIdentity IdentityOf(const std::string& path) {
  FileIdentity identity;
#if defined(_WIN32)
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error) return identity;
  identity.exists = true;
  identity.size = size;
  identity.modified = std::filesystem::last_write_time(path, error).time_since_epoch().count();
#else
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return identity;
  identity.exists = true;
  identity.inode = static_cast<std::uint64_t>(info.st_ino);
  identity.size = static_cast<std::uint64_t>(info.st_size);
  identity.modified =
      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
#endif
  return identity;
}

// The file's text, if it can be read and is no larger than a profile.
inline std::optional<std::string> ReadProfileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string text;
  char chunk[4096];
  while (text.size() <= kMostProfileBytes && file.read(chunk, sizeof chunk).gcount() > 0)
    text.append(chunk, static_cast<std::size_t>(file.gcount()));
  if (file.bad() || text.size() > kMostProfileBytes) return std::nullopt;
  return text;
}

}  // namespace ozmira::detail
