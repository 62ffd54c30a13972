// Who runs the tool, as a report that others may read would give it away: the home
// folder and the account's name. Each platform has its own file (posix/: $HOME or the
// account database; win32/: %USERPROFILE% and %USERNAME%).
#pragma once

#include <string>

namespace ozmira::cli {

struct Account {
  std::string home;  // "" when there is none
  std::string name;  // "" when it cannot be told
};

Account CurrentAccount();

// `text` with the home folder written "~" and every folder of a path that bears the
// account's name written "USER", so that a text made for others names neither.
std::string WithoutAccount(std::string text, const Account& account);

}  // namespace ozmira::cli
