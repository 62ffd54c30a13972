// What the library's profile file holds, and whether a save replaced it: what
// Settings::save() looks at to say whether the file was written. Where it is and the
// text of a value are the profile's own rules (profile_rule.hpp).
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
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

// The Key=Value lines of section [Settings]; nothing when the file cannot be read.
inline std::optional<std::map<std::string, std::string>> ReadSettingsSection(
    const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::map<std::string, std::string> values;
  bool inSection = false;
  for (std::string line; std::getline(file, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '[') {
      inSection = line == "[Settings]";
    } else if (const std::size_t equals = line.find('='); inSection && equals != line.npos) {
      values.emplace(line.substr(0, equals), line.substr(equals + 1));
    }
  }
  return values;
}

}  // namespace ozmira::detail
