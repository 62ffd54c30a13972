#include "tools/cli/ProfileCheck.h"

#include "include/ozmira/detail/profile_rule.hpp"
#include "platform/posix/base/profile_check.h"

namespace ozmira::cli {

ProfileCheck CheckProfile() {
  ProfileCheck check;
  check.path = detail::ProfilePath();
  if (check.path.empty())
    check.problem = "no profile folder: set OZMIRA_PROFILE_DIR or HOME to an absolute path";
  else
    check.problem = platform::CheckProfileWrite(check.path).why;
  return check;
}

}  // namespace ozmira::cli
