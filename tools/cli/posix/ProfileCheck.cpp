/*
 * Puts the platform layer's answers about the profile into the tool's own structures: its path,
 * why it cannot be written, and its text.
 */
#include "tools/cli/ProfileCheck.h"

#include <utility>

#include "include/ozmira/detail/profile_rule.hpp"
#include "platform/posix/base/profile_check.h"
#include "platform/posix/base/trusted_read.h"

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

ProfileText ReadProfileText(const std::string& path, std::size_t limit) {
  platform::TrustedText file = platform::ReadTrustedFile(path, limit);
  // A missing file is told apart first and gets its own message in place of the reader's
  // `problem`.
  if (file.missing) return {"", "no file yet: nothing was saved"};
  return {std::move(file.text), std::move(file.problem)};
}

}  // namespace ozmira::cli
