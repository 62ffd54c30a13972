/*
 * Takes the account's home folder and name from the environment, "" for an unset variable.
 */
#include "tools/cli/Account.h"

#include <cstdlib>

namespace ozmira::cli {

Account CurrentAccount() {
  const char* home = std::getenv("USERPROFILE");
  const char* name = std::getenv("USERNAME");
  return {home ? home : "", name ? name : ""};
}

}  // namespace ozmira::cli
