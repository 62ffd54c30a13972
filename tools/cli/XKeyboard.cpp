/*
 * Sends key strokes to an X server by calling libX11 and libXtst directly. The constructor opens
 * the connection that HasKey and Send then share, and leaves a text in problem_ if a step fails.
 * Neither method looks at that text, so both need a caller who found problem() empty. Scan codes
 * pass through DisplayKeyCode in both, so the key that was checked is the key that is struck.
 */
#include "tools/cli/XKeyboard.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>

#include "platform/posix/present/scan_codes.h"

namespace ozmira::cli {
namespace {

// X key codes are the Linux input key codes plus 8 on the servers in use (Xorg, Xvfb,
// Xwayland); 0 for a scan code that names no key.
unsigned DisplayKeyCode(unsigned scanCode) {
  const int evdev = platform::EvdevKeyOfScanCode(scanCode);
  // For example, evdev key 30 becomes X key code 38. Evdev 0 must stay 0, or it would pass for key
  // code 8.
  return evdev ? static_cast<unsigned>(evdev) + 8 : 0;
}

}  // namespace

struct XKeyboard::Connection {
  Display* display = nullptr;
  ~Connection() {
    if (display) XCloseDisplay(display);
  }
};

XKeyboard::XKeyboard() : connection_(std::make_unique<Connection>()) {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) {
    problem_ = "no X display: DISPLAY is unset";
    return;
  }
  connection_->display = XOpenDisplay(name);
  if (!connection_->display) {
    problem_ = std::string("cannot reach the X display ") + name;
    return;
  }
  int event = 0, error = 0, major = 0, minor = 0;
  // The display stays open when this fails; the Connection closes it later.
  if (!XTestQueryExtension(connection_->display, &event, &error, &major, &minor))
    problem_ = std::string("the X display ") + name + " has no XTEST extension for key strokes";
}

XKeyboard::~XKeyboard() = default;

bool XKeyboard::HasKey(unsigned scanCode) const {
  const unsigned code = DisplayKeyCode(scanCode);
  Display* display = connection_->display;
  int low = 0, high = 0;
  XDisplayKeycodes(display, &low, &high);
  // This must come before the cast to the 8-bit KeyCode, where 300 would turn into 44. It also
  // keeps the mapping request inside the server's range, as Xlib's default handler ends the
  // process on an X error.
  if (!code || static_cast<int>(code) < low || static_cast<int>(code) > high) return false;
  int perCode = 0;
  KeySym* symbols = XGetKeyboardMapping(display, static_cast<KeyCode>(code), 1, &perCode);
  bool some = false;
  for (int i = 0; symbols && i < perCode; ++i) some |= symbols[i] != NoSymbol;
  if (symbols) XFree(symbols);
  return some;
}

void XKeyboard::Send(unsigned scanCode, bool press) {
  XTestFakeKeyEvent(connection_->display, DisplayKeyCode(scanCode), press ? True : False,
                    CurrentTime);
  // The fake event may still sit in Xlib's output buffer; this flushes it and waits for the
  // server.
  XSync(connection_->display, False);
}

}  // namespace ozmira::cli
