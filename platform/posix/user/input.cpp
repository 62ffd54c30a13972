#include "platform/posix/user/input.h"

#include <X11/extensions/XTest.h>

#include <atomic>
#include <cerrno>

#include "platform/posix/base/clock.h"
#include "platform/posix/kernel/kernel.h"
#include "platform/posix/kernel/no_exceptions.h"
#include "platform/posix/kernel/record.h"
#include "platform/posix/present/display.h"
#include "platform/posix/present/scan_codes.h"
#include "platform/testing.h"

namespace {

// X11 key codes are the evdev codes shifted by 8, on every server that uses the evdev
// keymap (Xorg, Xvfb, Xwayland).
constexpr int kEvdevToX11Keycode = 8;

// Events a test still lets through; negative while nothing is refused.
std::atomic<int> eventsBeforeRefusal{-1};

bool RefusedByTest() {
  int left = eventsBeforeRefusal.load();
  while (left > 0 && !eventsBeforeRefusal.compare_exchange_weak(left, left - 1)) {
  }
  return left == 0;
}

bool HasXTest(Display* display) {
  static const bool present = [display] {
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    return XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor) != 0;
  }();
  return present;
}

// The display's key code for an evdev key, 0 when the display has no such key code.
unsigned KeycodeOnDisplay(Display* display, int evdev) {
  int lowest = 0, highest = 0;
  XDisplayKeycodes(display, &lowest, &highest);
  int keycode = evdev + kEvdevToX11Keycode;
  return keycode >= lowest && keycode <= highest ? static_cast<unsigned>(keycode) : 0;
}

// One event: checked, then faked on the display and synchronised, so that it has
// reached the server when SendInput returns. Sets the last error when refused.
bool InsertKeyEvent(const INPUT& input) {
  const DWORD flags = input.ki.dwFlags;
  if (input.type != INPUT_KEYBOARD || (flags & ~DWORD{KEYEVENTF_KEYUP}) != KEYEVENTF_SCANCODE) {
    SetLastError(EINVAL);
    return false;
  }
  int evdev = ozmira::platform::EvdevKeyOfScanCode(input.ki.wScan);
  if (evdev == 0) {
    SetLastError(EINVAL);
    return false;
  }
  if (RefusedByTest()) {
    SetLastError(EACCES);
    return false;
  }
  Display* display = ozmira::platform::OpenedDisplay();
  if (!display || !HasXTest(display)) {
    SetLastError(ENXIO);
    return false;
  }
  unsigned keycode = KeycodeOnDisplay(display, evdev);
  if (keycode == 0) {
    SetLastError(EINVAL);
    return false;
  }
  bool press = (flags & KEYEVENTF_KEYUP) == 0;
  XTestFakeKeyEvent(display, keycode, press ? True : False, CurrentTime);
  XSync(display, False);
  return true;
}

void Record(const INPUT& input, int size, bool inserted) {
  ozmira::platform::RecordInputEvent({input.type, input.ki.wVk, input.ki.wScan, input.ki.dwFlags,
                                      input.ki.time, input.ki.dwExtraInfo, size, inserted,
                                      ozmira::platform::NowMilliseconds()});
}

}  // namespace

UINT SendInput(UINT count, LPINPUT inputs, int size) {
  return ozmira::platform::WithoutExceptions<UINT>(UINT{0}, [&]() -> UINT {
    if (!inputs || count == 0 || size != static_cast<int>(sizeof(INPUT))) {
      SetLastError(EINVAL);
      return 0;
    }
    UINT inserted = 0;
    for (; inserted < count; ++inserted) {
      bool went = InsertKeyEvent(inputs[inserted]);
      Record(inputs[inserted], size, went);
      if (!went) break;
    }
    return inserted;
  });
}

BOOL MessageBeep(UINT type) {
  return ozmira::platform::WithoutExceptions<BOOL>(BOOL{FALSE}, [&]() -> BOOL {
    ozmira::platform::RecordBeep(type);
    if (Display* display = ozmira::platform::OpenedDisplay()) {
      XBell(display, 0);
      XFlush(display);
    }
    return TRUE;
  });
}

namespace ozmira::testing {
void RefuseInputAfter(int accepted) { eventsBeforeRefusal.store(accepted < 0 ? -1 : accepted); }
}  // namespace ozmira::testing
