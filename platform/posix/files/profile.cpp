#include "platform/posix/files/profile.h"

#include <cerrno>

#include "platform/posix/files/file_rewrite.h"
#include "platform/posix/files/profile_location.h"
#include "platform/posix/files/profile_text.h"
#include "platform/posix/kernel/kernel.h"

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  int error = EINVAL;
  if (section && key && value) {
    std::string path = ozmira::platform::ProfilePath(fileName, error);
    if (!error)
      error = ozmira::platform::RewriteFile(path, [&](std::string_view text) {
        return ozmira::platform::EditProfileText(text, section, key, value);
      });
  }
  if (error) SetLastError(static_cast<DWORD>(error));
  return error ? FALSE : TRUE;
}
