#include "tools/driver/ProfileFile.h"

#include <windows.h>

#include "include/ozmira/detail/profile_rule.hpp"

namespace ozmira::driver {
namespace {

// What GetPrivateProfileStringA gives for a key that is not there: no value has it.
constexpr char kNoValue[] = "\x01";

}  // namespace

ProfileFile::ProfileFile(const std::string& path) {
  if (!path.empty()) {
    char full[MAX_PATH] = "";
    const DWORD got = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    path_ = got > 0 && got < MAX_PATH ? full : path;
  } else if (path_ = detail::ProfilePath(); path_.empty()) {
    problem_ = "the Windows folder cannot be found";
    return;
  }
  const DWORD attributes = GetFileAttributesA(path_.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    missing_ = true;
  else if (attributes & FILE_ATTRIBUTE_DIRECTORY)
    problem_ = path_ + " is a folder";
}

ProfileFile::~ProfileFile() = default;

std::optional<std::string> ProfileFile::Value(const char* key) const {
  if (missing_ || !problem_.empty()) return std::nullopt;
  char value[256] = "";
  GetPrivateProfileStringA(detail::kSettingsSection, key, kNoValue, value, sizeof value,
                           path_.c_str());
  if (std::string(value) == kNoValue) return std::nullopt;
  return value;
}

}  // namespace ozmira::driver
