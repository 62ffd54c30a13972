// wsprintfA: the platform's own small formatter, which has no floating point and caps
// its output at 1024 bytes.
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/posix/kernel/kernel.h"
#include "platform/posix/kernel/no_exceptions.h"

namespace {

constexpr std::size_t kMaxOutput = 1024;  // bytes, the terminating NUL included

struct Spec {
  bool left = false;
  bool zero = false;
  bool alternate = false;
  int width = 0;
  int precision = -1;
};

std::string Digits(std::uint64_t value, unsigned base, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  do {
    out.insert(out.begin(), digits[value % base]);
    value /= base;
  } while (value);
  return out;
}

void Pad(std::string& out, const std::string& body, const Spec& spec, std::size_t signLength) {
  std::size_t length = body.size();
  std::size_t width = spec.width > 0 ? static_cast<std::size_t>(spec.width) : 0;
  if (length >= width) {
    out += body;
  } else if (spec.left) {
    out += body + std::string(width - length, ' ');
  } else if (spec.zero) {
    out += body.substr(0, signLength) + std::string(width - length, '0') + body.substr(signLength);
  } else {
    out += std::string(width - length, ' ') + body;
  }
}

void FormatNumber(std::string& out, const Spec& spec, std::uint64_t magnitude, bool negative,
                  unsigned base, bool upper) {
  std::string digits = Digits(magnitude, base, upper);
  std::size_t minimum = spec.precision > 0 ? static_cast<std::size_t>(spec.precision) : 1;
  if (digits.size() < minimum) digits.insert(0, minimum - digits.size(), '0');
  std::string prefix = negative ? "-" : "";
  if (spec.alternate && base == 16) prefix = upper ? "0X" : "0x";
  Pad(out, prefix + digits, spec, prefix.size());
}

int FormatInto(LPSTR buffer, LPCSTR format, va_list arguments) {
  std::string out;
  for (const char* p = format; *p && out.size() < kMaxOutput; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    ++p;
    Spec spec;
    for (;; ++p) {
      if (*p == '-')
        spec.left = true;
      else if (*p == '0')
        spec.zero = true;
      else if (*p == '#')
        spec.alternate = true;
      else
        break;
    }
    while (*p >= '0' && *p <= '9') spec.width = spec.width * 10 + (*p++ - '0');
    if (*p == '.') {
      spec.precision = 0;
      for (++p; *p >= '0' && *p <= '9'; ++p) spec.precision = spec.precision * 10 + (*p - '0');
    }
    bool shortSize = false;
    if (*p == 'h') {
      shortSize = true;
      ++p;
    } else if (*p == 'l') {
      ++p;
    }
    switch (*p) {
      case 'd':
      case 'i': {
        std::int32_t value = va_arg(arguments, int);
        if (shortSize) value = static_cast<std::int16_t>(value);
        std::int64_t wide = value;
        FormatNumber(out, spec, static_cast<std::uint64_t>(wide < 0 ? -wide : wide), wide < 0, 10,
                     false);
        break;
      }
      case 'u':
      case 'x':
      case 'X': {
        std::uint32_t value = va_arg(arguments, unsigned);
        if (shortSize) value = static_cast<std::uint16_t>(value);
        FormatNumber(out, spec, value, false, *p == 'u' ? 10 : 16, *p == 'X');
        break;
      }
      case 'p': {
        Spec pointer = spec;
        pointer.precision = static_cast<int>(2 * sizeof(void*));
        FormatNumber(out, pointer, reinterpret_cast<std::uintptr_t>(va_arg(arguments, void*)),
                     false, 16, true);
        break;
      }
      case 'c':
        Pad(out, std::string(1, static_cast<char>(va_arg(arguments, int))), spec, 0);
        break;
      case 's': {
        const char* text = va_arg(arguments, const char*);
        std::string value = text ? text : "(null)";
        if (spec.precision >= 0 && value.size() > static_cast<std::size_t>(spec.precision))
          value.resize(static_cast<std::size_t>(spec.precision));
        Pad(out, value, spec, 0);
        break;
      }
      case '\0':
        --p;  // a lone '%' at the end
        break;
      default:
        out += *p;  // copied bare: "%%" gives "%", "%f" gives "f"
        break;
    }
  }
  if (out.size() > kMaxOutput - 1) out.resize(kMaxOutput - 1);
  std::memcpy(buffer, out.c_str(), out.size() + 1);
  return static_cast<int>(out.size());
}

}  // namespace

int wvsprintfA(LPSTR buffer, LPCSTR format, va_list arguments) {
  // Without memory to compose it in, the text is empty rather than half written.
  buffer[0] = '\0';
  return ozmira::platform::WithoutExceptions<int>(
      0, [&] { return FormatInto(buffer, format, arguments); });
}

int wsprintfA(LPSTR buffer, LPCSTR format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int length = wvsprintfA(buffer, format, arguments);
  va_end(arguments);
  return length;
}
