/*
 * Joins the system's text for the last error to the caller's description, and frees both buffers
 * once the box is closed.
 */
#include "shared/ReportSystemError.h"

#include <cstring>

#include "platform/win32.h"

namespace ozmira {

void ReportSystemError(const char* description) {
  // Read first, because later system calls may replace it.
  DWORD code = GetLastError();
  char* systemText = nullptr;
  // The system allocates this buffer and stores its address in systemText.
  DWORD formatted = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM,
                                   nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                   reinterpret_cast<LPSTR>(&systemText), 0, nullptr);
  const char* text = formatted && systemText ? systemText : "unknown error\n";
  // 40 covers the fixed words (21), a number of up to 11 characters and the terminator.
  auto* message = static_cast<char*>(
      LocalAlloc(LMEM_ZEROINIT, std::strlen(description) + std::strlen(text) + 40));
  if (message) {
    wsprintfA(message, "%s failed with error %d: %s", description, static_cast<int>(code), text);
  }
  MessageBoxA(nullptr, message ? message : description, "Error", MB_OK);
  if (formatted) LocalFree(systemText);
  LocalFree(message);
}

}  // namespace ozmira
