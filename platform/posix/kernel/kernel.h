// Kernel services of the stand-in: the thread's last error, system message texts,
// local memory, formatted output, sleep, debug output.
#pragma once

#include <cstdarg>

#include "platform/posix/types.h"

// Error codes are the operating system's own (errno values): a caller shows the code
// together with its FormatMessageA text, so the two must agree.
#define ERROR_SUCCESS 0

// The last-error code of the calling thread, as set by the failing call.
DWORD GetLastError();
void SetLastError(DWORD code);

#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000
#define LANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define MAKELANGID(p, s) ((((WORD)(s)) << 10) | (WORD)(p))

// Supported: FORMAT_MESSAGE_FROM_SYSTEM with FORMAT_MESSAGE_ALLOCATE_BUFFER (buffer is
// really a char**). Stores a LocalAlloc'd copy of the system's text for messageId
// followed by the system's line break ("\n"), and returns its length without the NUL.
// Returns 0 and sets the last error (EINVAL for unsupported flags, ENOMEM) on failure.
DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer,
                     DWORD size, va_list* arguments);

#define LMEM_FIXED 0x0000
#define LMEM_ZEROINIT 0x0040
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)

// A block of `bytes` bytes (zero-filled with LMEM_ZEROINIT), or null with the last
// error ENOMEM. LocalFree(null) is harmless; LocalFree returns null on success.
HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
HLOCAL LocalFree(HLOCAL memory);

// Formats like the platform's wsprintfA, for the conversions the system uses: "%d" (an
// int) and "%s" (a text; null prints "(null)"), without flags, width or precision. Any
// other character after '%' is copied bare ("%%" gives "%"). Writes at most 1024 bytes
// including the terminating NUL and returns the characters stored.
int wsprintfA(LPSTR buffer, LPCSTR format, ...);

// Suspends the calling thread for `milliseconds` (on the test clock when one is set).
void Sleep(DWORD milliseconds);

// The clock that Sleep counts on, in microseconds since an arbitrary origin: the
// monotonic clock of the system, or the calling thread's test clock. Both never fail.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* countsPerSecond);  // always 1000000

// Writes the text to standard error when OZMIRA_DEBUG is 1, else nowhere.
void OutputDebugStringA(LPCSTR text);

// a * b / c with a 64-bit product, rounded to nearest (halves away from zero); -1 when
// c is 0 or the result does not fit in 32 bits.
int MulDiv(int a, int b, int c);

// Releases a handle returned by OpenFileMappingA (views stay valid) or CreateMutexA (after
// its last ReleaseMutex).
BOOL CloseHandle(HANDLE handle);
