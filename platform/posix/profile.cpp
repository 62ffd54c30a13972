/*
 * Sets one key in a profile file: resolves the path, then rewrites the file's text through an edit
 * callback.
 */
#include "platform/posix/profile.h"

#include <cerrno>

#include "platform/posix/file_rewrite.h"
#include "platform/posix/kernel.h"
#include "platform/posix/profile_location.h"
#include "platform/posix/profile_text.h"

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  // A null section, key or value leaves EINVAL standing; otherwise ProfilePath has to clear it
  // before the rewrite runs.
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
