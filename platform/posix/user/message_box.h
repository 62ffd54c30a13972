// Message boxes of the stand-in.
#pragma once

#include "platform/posix/types.h"

#define MB_OK 0x00000000
#define MB_ICONASTERISK 0x00000040
#define MB_ICONINFORMATION MB_ICONASTERISK
#define IDOK 1
#define IDCANCEL 2

// The user is told `text` under `caption` ("Error" for a null caption); `owner` and `type`
// are not looked at: every box has one OK button. Returns IDOK once the box is closed.
// - On a display: a modal window, centred on the screen, with the caption as its title,
//   the text (word-wrapped; a closing line break dropped) and an OK button. It runs its
//   own loop, which dispatches every message of the thread, until the user presses OK,
//   Enter, Space or Escape, or closes it through the window manager. A quit message
//   closes it too and is posted again for the loop outside.
// - Headless (or when the window cannot be made): writes caption, ": " and text (with a
//   line break unless the text ends in one) to standard error and returns at once.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
