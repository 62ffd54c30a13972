// The driver's log: one line per event on standard error, "ozmira-driver: ...".
#pragma once

#include <cstdarg>
#include <cstdio>

// The formats are checked as the C99 printf that the tools use everywhere (on Windows
// the toolchain's own, which mingw-w64 names).
#ifdef __MINGW_PRINTF_FORMAT
#define OZMIRA_LOG_FORMAT __MINGW_PRINTF_FORMAT
#else
#define OZMIRA_LOG_FORMAT printf
#endif

namespace ozmira::driver {

__attribute__((format(OZMIRA_LOG_FORMAT, 1, 2))) inline void Log(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::fputs("ozmira-driver: ", stderr);
  std::vfprintf(stderr, format, arguments);
  std::fputc('\n', stderr);
  va_end(arguments);
}

}  // namespace ozmira::driver
