// Where the library's profile file "Ozmira.ini" is, what it holds, and whether a save
// replaced it: what Settings::save() looks at to say whether the file was written.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#if defined(_WIN32)
#include <filesystem>
#else
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "../block.hpp"

namespace ozmira::detail {

#if defined(_WIN32)
// A file named without a folder goes to the Windows folder.
inline std::string ProfilePath() {
  char folder[MAX_PATH] = {};
  const UINT length = GetWindowsDirectoryA(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return "";
  return std::string(folder) + "\\Ozmira.ini";
}
#else
// The first of $OZMIRA_PROFILE_DIR, $XDG_CONFIG_HOME, $HOME/.config and the account's
// home + /.config that is an absolute path, as the library chooses it.
inline std::string ProfilePath() {
  auto absolute = [](const char* path) { return path && path[0] == '/'; };
  for (const char* variable : {"OZMIRA_PROFILE_DIR", "XDG_CONFIG_HOME"})
    if (const char* folder = std::getenv(variable); absolute(folder))
      return std::string(folder) + "/Ozmira.ini";
  const char* home = std::getenv("HOME");
  if (!absolute(home)) {
    const passwd* account = getpwuid(getuid());
    home = account ? account->pw_dir : nullptr;
  }
  return absolute(home) ? std::string(home) + "/.config/Ozmira.ini" : "";
}
#endif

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

// The text the library writes for a value: six decimals with a full stop for a double
// ("inf", "-inf", "nan" for the others), the number for an integer.
inline std::string ValueText(double value) {
  if (std::isnan(value)) return "nan";
  char text[400];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
  return std::string(text, result.ptr);
}
inline std::string ValueText(int value) { return std::to_string(value); }

}  // namespace ozmira::detail
