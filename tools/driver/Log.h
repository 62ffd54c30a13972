// The driver's log: one line per event on standard error, "ozmira-driver: ...".
#pragma once

#include <cstdarg>
#include <cstdio>

namespace ozmira::driver {

__attribute__((format(printf, 1, 2))) inline void Log(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::fputs("ozmira-driver: ", stderr);
  std::vfprintf(stderr, format, arguments);
  std::fputc('\n', stderr);
  va_end(arguments);
}

}  // namespace ozmira::driver
