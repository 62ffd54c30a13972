// The profile file that the library saves the settings to, as the driver reads it at its
// start. Each platform has its own file: on POSIX the library's profile folder and its
// trust rule (platform/posix/base/trusted_path.h), the text read once and bounded; on
// Windows the Windows folder, where the system's profile functions put a file named
// without a folder, read through them.
#pragma once

#include <optional>
#include <string>

namespace ozmira::driver {

class ProfileFile {
 public:
  // Reads the profile at `path`, or at the library's own place when `path` is "".
  explicit ProfileFile(const std::string& path);
  ~ProfileFile();
  ProfileFile(const ProfileFile&) = delete;
  ProfileFile& operator=(const ProfileFile&) = delete;

  const std::string& path() const { return path_; }
  // There is no file yet (nothing saved so far).
  bool missing() const { return missing_; }
  // Why it was not read ("/tmp/x is writable by others"); "" when it was, or is missing.
  const std::string& problem() const { return problem_; }
  // The value text of `key` in section "Settings", found as the library's writes find
  // it; nothing when the key is not there.
  std::optional<std::string> Value(const char* key) const;

 private:
  std::string path_, problem_, text_;
  bool missing_ = false;
};

}  // namespace ozmira::driver
