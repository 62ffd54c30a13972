// Message boxes of the stand-in.
#pragma once

#include "platform/posix/types.h"

#define MB_OK 0x00000000
#define MB_ICONASTERISK 0x00000040
#define MB_ICONINFORMATION MB_ICONASTERISK
#define IDOK 1
#define IDCANCEL 2

// With no display, writes caption, ": " and text (with a line break unless the text
// ends in one) to standard error and returns IDOK at once.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
