#include "tools/driver/ProfileFile.h"

#include <unistd.h>

#include <utility>

#include "include/ozmira/detail/profile_rule.hpp"
#include "platform/posix/base/profile_check.h"
#include "platform/posix/base/trusted_read.h"
#include "tools/driver/posix/AbsolutePath.h"

namespace ozmira::driver {

ProfileFile::ProfileFile(const std::string& path) {
  path_ = !path.empty() ? AbsolutePath(path) : detail::ProfilePath();
  if (path_.empty()) {
    problem_ = "no profile folder: set OZMIRA_PROFILE_DIR or HOME to an absolute path";
    return;
  }
  platform::TrustedText file = platform::ReadTrustedFile(path_, platform::kMostProfileBytes);
  text_ = std::move(file.text);
  missing_ = file.missing;
  problem_ = std::move(file.problem);
}

ProfileFile::~ProfileFile() = default;

std::optional<std::string> ProfileFile::Value(const char* key) const {
  std::optional<std::string_view> value =
      detail::FindProfileValue(text_, detail::kSettingsSection, key);
  return value ? std::optional<std::string>(*value) : std::nullopt;
}

}  // namespace ozmira::driver
