#include "tools/cli/ProfileCheck.h"

#include "include/ozmira/detail/profile_rule.hpp"
#include "platform/posix/base/profile_check.h"
#include "tools/common/SmallFile.h"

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

std::optional<std::string> SavedValue(const std::string& path, const char* key) {
  const SmallFile file = ReadSmallFile(path, platform::kMostProfileBytes);
  if (file.refusal != SmallFile::Refusal::None) return std::nullopt;
  const std::string_view text(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
  const std::optional<std::string_view> value =
      detail::FindProfileValue(text, detail::kSettingsSection, key);
  return value ? std::optional<std::string>(*value) : std::nullopt;
}

}  // namespace ozmira::cli
