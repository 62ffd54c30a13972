// wsprintfA: the platform's own small formatter, which caps its output at 1024 bytes.
// The system formats only whole numbers and texts ("%d", "%s"), so only those are read.
#include <cstdarg>
#include <cstring>
#include <string>

#include "platform/posix/kernel/kernel.h"
#include "platform/posix/kernel/no_exceptions.h"

namespace {

constexpr std::size_t kMaxOutput = 1024;  // bytes, the terminating NUL included

int Format(LPSTR buffer, LPCSTR format, va_list arguments) {
  std::string out;
  for (const char* p = format; *p && out.size() < kMaxOutput; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    ++p;
    if (*p == 'd') {
      out += std::to_string(va_arg(arguments, int));
    } else if (*p == 's') {
      const char* text = va_arg(arguments, const char*);
      out += text ? text : "(null)";
    } else if (*p == '\0') {
      break;  // a lone '%' at the end
    } else {
      out += *p;  // copied bare: "%%" gives "%", "%x" gives "x"
    }
  }
  if (out.size() > kMaxOutput - 1) out.resize(kMaxOutput - 1);
  std::memcpy(buffer, out.c_str(), out.size() + 1);
  return static_cast<int>(out.size());
}

}  // namespace

int wsprintfA(LPSTR buffer, LPCSTR format, ...) {
  va_list arguments;
  va_start(arguments, format);
  // Without memory to compose it in, the text is empty rather than half written.
  buffer[0] = '\0';
  int length = ozmira::platform::WithoutExceptions<int>(
      0, [&] { return Format(buffer, format, arguments); });
  va_end(arguments);
  return length;
}
