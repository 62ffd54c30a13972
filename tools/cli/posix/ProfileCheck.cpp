#include "tools/cli/ProfileCheck.h"

#include <utility>

#include "platform/posix/base/profile_check.h"
#include "platform/posix/base/profile_folder.h"
#include "platform/posix/base/profile_text.h"
#include "platform/posix/base/trusted_read.h"

namespace ozmira::cli {

ProfileCheck CheckProfile() {
  ProfileCheck check;
  const std::string folder = platform::ProfileFolder();
  if (folder.empty()) {
    check.problem = "no profile folder: set OZMIRA_PROFILE_DIR or HOME to an absolute path";
    return check;
  }
  check.path = folder + "/Ozmira.ini";
  check.problem = platform::CheckProfileWrite(check.path).why;
  return check;
}

ProfileText ReadProfileText(const std::string& path, std::size_t limit) {
  platform::TrustedText file = platform::ReadTrustedFile(path, limit);
  if (file.missing) return {"", "no file yet: nothing was saved"};
  return {std::move(file.text), std::move(file.problem)};
}

std::optional<std::string> SavedValue(const std::string& path, const char* key) {
  const ProfileText file = ReadProfileText(path, platform::kMostProfileBytes);
  if (!file.leftOut.empty()) return std::nullopt;
  const std::optional<std::string_view> value =
      platform::FindProfileValue(file.text, "Settings", key);
  return value ? std::optional<std::string>(*value) : std::nullopt;
}

}  // namespace ozmira::cli
