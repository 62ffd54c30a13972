// Input injection and the beep: SendInput, MessageBeep.
//
// Key strokes go to the keyboard of the presentation backend (present.h): on an X11
// display through XTest. A key is named by its scan code (PC scan code set 1, make
// codes, scan_codes.h), which is turned into the Linux input key code of that key and
// from there into the display's key code. Headless there is nowhere for an event to go:
// it is refused.
#pragma once

#include <cstddef>

#include "platform/posix/types.h"

#define INPUT_MOUSE 0
#define INPUT_KEYBOARD 1
#define INPUT_HARDWARE 2

#define KEYEVENTF_EXTENDEDKEY 0x0001
#define KEYEVENTF_KEYUP 0x0002
#define KEYEVENTF_UNICODE 0x0004
#define KEYEVENTF_SCANCODE 0x0008

struct MOUSEINPUT {
  LONG dx;
  LONG dy;
  DWORD mouseData;
  DWORD dwFlags;
  DWORD time;
  ULONG_PTR dwExtraInfo;
};

struct KEYBDINPUT {
  WORD wVk;
  WORD wScan;
  DWORD dwFlags;
  DWORD time;
  ULONG_PTR dwExtraInfo;
};

struct HARDWAREINPUT {
  DWORD uMsg;
  WORD wParamL;
  WORD wParamH;
};

struct INPUT {
  DWORD type;
  union {
    MOUSEINPUT mi;
    KEYBDINPUT ki;
    HARDWAREINPUT hi;
  };
};
typedef INPUT* LPINPUT;

// The platform's layout, which callers fill field by field and pass with its size.
static_assert(offsetof(INPUT, ki) == sizeof(void*));
static_assert(offsetof(INPUT, ki) + offsetof(KEYBDINPUT, wScan) == sizeof(void*) + 2);
static_assert(offsetof(INPUT, ki) + offsetof(KEYBDINPUT, dwFlags) == sizeof(void*) + 4);
static_assert(sizeof(INPUT) == (sizeof(void*) == 8 ? 40 : 28));

// Inserts the events in order and returns how many went in; stops at the first that
// is refused, so 0 means the first did not go in. Supported: keyboard events with
// KEYEVENTF_SCANCODE, optionally KEYEVENTF_KEYUP (a release); wVk is ignored. Refused,
// with the last error set:
//   size != sizeof(INPUT), a null array, or a count of 0: EINVAL, nothing inserted;
//   an event of another kind or with other flags: EINVAL;
//   a scan code with no key (EvdevKeyOfScanCode gives 0), or one whose key the
//   display's keymap does not have: EINVAL;
//   headless (no X11 display reachable, libX11 or libXtst missing, OZMIRA_HEADLESS=1),
//   or a display without the XTEST extension: ENXIO.
// Events that went in are on the display (flushed) when the call returns.
UINT SendInput(UINT count, LPINPUT inputs, int size);

// `type` names a sound, such as MB_ICONASTERISK (message_box.h). Rings the backend's
// bell without waiting for it (nothing headless) and returns nonzero. Every call is
// recorded for tests, with its type.
BOOL MessageBeep(UINT type);
