/*
 * Pairs the home folder with the real user's login name, empty when the password database has
 * none.
 */
#include "tools/cli/Account.h"

#include <pwd.h>
#include <unistd.h>

#include "include/ozmira/detail/profile_rule.hpp"

namespace ozmira::cli {

Account CurrentAccount() {
  const passwd* entry = getpwuid(getuid());
  return {detail::HomeFolder(), entry && entry->pw_name ? entry->pw_name : ""};
}

}  // namespace ozmira::cli
