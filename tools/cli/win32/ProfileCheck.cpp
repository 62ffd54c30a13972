#include "tools/cli/ProfileCheck.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "include/ozmira/detail/profile_rule.hpp"
#include "tools/cli/Formats.h"
#include "tools/common/SmallFile.h"

namespace ozmira::cli {

// The library names the file without a folder, which puts it in the Windows folder.
// Whether a file can be made there is tried with one that goes again when closed.
ProfileCheck CheckProfile() {
  ProfileCheck check;
  const std::string folder = detail::ProfileFolder();
  if (folder.empty()) {
    check.problem = "the Windows folder cannot be found";
    return check;
  }
  const std::string base = folder + "\\";
  check.path = detail::ProfilePath();
  const DWORD attributes = GetFileAttributesA(check.path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    check.problem = check.path + " is a folder";
    return check;
  }
  // The system's profile functions leave a read-only file alone.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    check.problem = check.path + " is read-only";
    return check;
  }
  const std::string trial = base + Printf("Ozmira-check-%lu.tmp", GetCurrentProcessId());
  HANDLE file = CreateFileA(trial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    check.problem = Printf("the folder may not be written (system error %lu)", GetLastError());
  else
    CloseHandle(file);
  return check;
}

ProfileText ReadProfileText(const std::string& path, std::size_t limit) {
  const SmallFile file = ReadSmallFile(path, limit);
  switch (file.refusal) {
    case SmallFile::Refusal::None:
      return {std::string(file.bytes.begin(), file.bytes.end()), ""};
    case SmallFile::Refusal::CannotRead:
      return {"", "cannot be read: " + file.reason};
    case SmallFile::Refusal::Folder:
      return {"", path + " is a folder"};
    case SmallFile::Refusal::NotRegular:
      return {"", path + " is not a regular file"};
    case SmallFile::Refusal::TooLarge:
      return {"", path + " is larger than " + std::to_string(limit) + " bytes"};
  }
  return {};
}

}  // namespace ozmira::cli
