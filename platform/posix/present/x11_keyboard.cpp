#include "platform/posix/present/x11_keyboard.h"

#include <cerrno>
#include <optional>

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

// Whether the keyboard description names the key: a key the keyboard has, whatever the
// layout puts on it (a US layout puts nothing on the Yen key, which is there all the
// same). Nothing when the server has no keyboard description.
std::optional<bool> KeyboardNamesKey(const XlibFunctions& xlib, Display* display, int keycode) {
  XkbDescPtr keyboard = xlib.XkbGetMap(display, 0, XkbUseCoreKbd);
  if (!keyboard) return std::nullopt;
  if (xlib.XkbGetNames(display, XkbKeyNamesMask, keyboard) != Success) {
    xlib.XkbFreeKeyboard(keyboard, 0, True);
    return std::nullopt;
  }
  std::optional<bool> named;
  if (keyboard->names && keyboard->names->keys && keycode >= keyboard->min_key_code &&
      keycode <= keyboard->max_key_code)
    named = keyboard->names->keys[keycode].name[0] != '\0';
  xlib.XkbFreeKeyboard(keyboard, 0, True);
  return named;
}

// Whether the display's keymap has a key with this key code: named by the keyboard
// description, or else (a server without one) in the key code range with at least one
// key symbol. Asked afresh each time, since a user may load another keymap.
bool KeymapHasKey(const XlibFunctions& xlib, Display* display, int keycode) {
  int lowest = 0, highest = 0;
  xlib.XDisplayKeycodes(display, &lowest, &highest);
  if (keycode < lowest || keycode > highest) return false;
  if (std::optional<bool> named = KeyboardNamesKey(xlib, display, keycode)) return *named;
  int symbolsPerKey = 0;
  KeySym* symbols =
      xlib.XGetKeyboardMapping(display, static_cast<KeyCode>(keycode), 1, &symbolsPerKey);
  if (!symbols) return false;
  bool any = false;
  for (int i = 0; i < symbolsPerKey; ++i) any = any || symbols[i] != NoSymbol;
  xlib.XFree(symbols);
  return any;
}

}  // namespace

DWORD SendX11Key(int evdevKey, bool press) {
  Display* display = OpenedDisplay();
  if (!HasXTest(display)) return ENXIO;
  const XlibFunctions& xlib = *Xlib();
  const int keycode = evdevKey + kEvdevToX11Keycode;
  if (!KeymapHasKey(xlib, display, keycode)) return EINVAL;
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
