// The folder of the profile files: the first of these that is set to an absolute path:
//   $OZMIRA_PROFILE_DIR, $XDG_CONFIG_HOME, $HOME/.config, the account's home + /.config
// (relative values are ignored, as the XDG rules ask). Kept header-only so that the
// tools, which tell the user where the profile is, name the folder the stand-in uses.
#pragma once

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace ozmira::platform {

inline bool IsAbsolutePath(const char* path) { return path && path[0] == '/'; }

inline std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (IsAbsolutePath(home)) return home;
  const passwd* account = getpwuid(getuid());
  return account && IsAbsolutePath(account->pw_dir) ? account->pw_dir : "";
}

// "" when there is none at all.
inline std::string ProfileFolder() {
  for (const char* variable : {"OZMIRA_PROFILE_DIR", "XDG_CONFIG_HOME"})
    if (const char* folder = std::getenv(variable); IsAbsolutePath(folder)) return folder;
  std::string home = HomeFolder();
  return home.empty() ? "" : home + "/.config";
}

}  // namespace ozmira::platform
