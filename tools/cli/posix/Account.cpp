#include "tools/cli/Account.h"

#include <pwd.h>
#include <unistd.h>

#include "platform/posix/base/profile_folder.h"

namespace ozmira::cli {

Account CurrentAccount() {
  const passwd* entry = getpwuid(getuid());
  return {platform::HomeFolder(), entry && entry->pw_name ? entry->pw_name : ""};
}

}  // namespace ozmira::cli
