/*
 * Implements these calls over the C library and the platform clock. Failures in LocalAlloc and
 * FormatMessageA are recorded in a per-thread code that success does not clear, so it is
 * meaningful only right after a call reports failure. FormatMessageA hands out a LocalAlloc block,
 * which the caller must release with LocalFree.
 */
#include "platform/posix/kernel/kernel.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "platform/posix/base/clock.h"
#include "platform/posix/kernel/no_exceptions.h"
#include "platform/posix/kernel/record.h"

namespace {
thread_local DWORD lastError = ERROR_SUCCESS;
}

DWORD GetLastError() { return lastError; }
void SetLastError(DWORD code) { lastError = code; }

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) {
  // A request for 0 bytes allocates 1, so null can only mean that memory ran out.
  void* memory =
      (flags & LMEM_ZEROINIT) ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1);
  if (!memory) SetLastError(ENOMEM);
  return memory;
}

HLOCAL LocalFree(HLOCAL memory) {
  std::free(memory);
  return nullptr;
}

DWORD FormatMessageA(DWORD flags, LPCVOID, DWORD messageId, DWORD, LPSTR buffer, DWORD, va_list*) {
  return ozmira::platform::WithoutExceptions<DWORD>(DWORD{0}, [&]() -> DWORD {
    constexpr DWORD kSupported = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM;
    // Both supported flags must be present; FORMAT_MESSAGE_IGNORE_INSERTS is masked out first, so
    // it is accepted but not required.
    if ((flags & ~FORMAT_MESSAGE_IGNORE_INSERTS) != kSupported || !buffer) {
      SetLastError(EINVAL);
      return 0;
    }
    char text[256];
    // The GNU strerror_r returns the text, which may or may not live in `text`.
    const char* systemText = strerror_r(static_cast<int>(messageId), text, sizeof text);
    std::string message = std::string(systemText) + "\n";
    auto* copy = static_cast<char*>(LocalAlloc(LMEM_FIXED, message.size() + 1));
    // LocalAlloc has already set the last error.
    if (!copy) return 0;
    std::memcpy(copy, message.c_str(), message.size() + 1);
    *reinterpret_cast<char**>(buffer) = copy;
    return static_cast<DWORD>(message.size());
  });
}

void Sleep(DWORD milliseconds) { ozmira::platform::SleepMilliseconds(milliseconds); }

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  count->QuadPart = static_cast<LONGLONG>(ozmira::platform::NowMicroseconds());
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* countsPerSecond) {
  countsPerSecond->QuadPart = 1000000;
  return TRUE;
}

void OutputDebugStringA(LPCSTR text) {
  if (!text) return;
  // A text that cannot be recorded still goes out.
  try {
    ozmira::platform::RecordDebugText(text);
  } catch (...) {
  }
  const char* debug = std::getenv("OZMIRA_DEBUG");
  // The text goes out as it is, with no line break added.
  if (debug && std::strcmp(debug, "1") == 0) std::fputs(text, stderr);
}

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  // Widened before multiplying, so the product of two ints cannot overflow.
  std::int64_t product = static_cast<std::int64_t>(a) * b;
  std::int64_t quotient = product / c;
  // The remainder takes the product's sign. For 7 * 1 / 2 the quotient is 3 and the remainder 1;
  // twice 1 reaches 2, giving 4, and -7 gives -4 likewise.
  std::int64_t remainder = product % c;
  // Round half away from zero: compare twice the remainder with the divisor.
  if (2 * (remainder < 0 ? -remainder : remainder) >= (c < 0 ? -std::int64_t{c} : c))
    quotient += ((product < 0) != (c < 0)) ? -1 : 1;
  // Checked after rounding, which can itself push the quotient out of range.
  if (quotient > std::numeric_limits<int>::max() || quotient < std::numeric_limits<int>::min())
    return -1;
  return static_cast<int>(quotient);
}
