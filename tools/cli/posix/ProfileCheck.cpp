#include "tools/cli/ProfileCheck.h"

#include "platform/posix/base/profile_check.h"
#include "platform/posix/base/profile_folder.h"
#include "platform/posix/base/profile_text.h"
#include "tools/common/SmallFile.h"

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

std::optional<std::string> SavedValue(const std::string& path, const char* key) {
  const SmallFile file = ReadSmallFile(path, platform::kMostProfileBytes);
  if (file.refusal != SmallFile::Refusal::None) return std::nullopt;
  const std::string_view text(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
  const std::optional<std::string_view> value = platform::FindProfileValue(text, "Settings", key);
  return value ? std::optional<std::string>(*value) : std::nullopt;
}

}  // namespace ozmira::cli
