#include "platform/posix/present/x11_keyboard.h"

#include <cerrno>

#include "platform/posix/base/x11_keymap.h"
#include "platform/posix/present/display.h"

namespace ozmira::platform {
namespace {

constexpr int kEvdevToX11Keycode = 8;

bool HasXTest(Display* display) {
  static const bool present = [display] {
    const XTestFunctions* xtest = XTest();
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    return xtest && xtest->XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor);
  }();
  return present;
}

}  // namespace

DWORD SendX11Key(int evdevKey, bool press) {
  Display* display = OpenedDisplay();
  if (!HasXTest(display)) return ENXIO;
  const XlibFunctions& xlib = *Xlib();
  const int keycode = evdevKey + kEvdevToX11Keycode;
  const X11KeymapCalls keymap{
      xlib.XDisplayKeycodes, xlib.XGetKeyboardMapping, xlib.XFree,
      xlib.XkbGetMap,        xlib.XkbGetNames,         xlib.XkbFreeKeyboard};
  if (!KeymapHasKey(keymap, display, keycode)) return EINVAL;
  XTest()->XTestFakeKeyEvent(display, static_cast<unsigned>(keycode), press ? True : False,
                             CurrentTime);
  xlib.XSync(display, False);
  return 0;
}

void RingX11Bell() {
  Display* display = OpenedDisplay();
  Xlib()->XBell(display, 0);
  Xlib()->XFlush(display);
}

}  // namespace ozmira::platform
