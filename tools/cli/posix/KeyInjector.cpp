/*
 * Sends key presses and releases to an X server through XTest, with the X functions looked up at
 * run time. The constructor loads, connects and checks, and stores the first failure as the
 * problem text. HasKey and Send use the function pointers and the display without testing them, so
 * the problem must be empty before either is called. Both translate scan codes through the same
 * function, so a key that was checked is the key that is sent.
 */
#include "tools/cli/KeyInjector.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>

#include "platform/posix/base/headless_switch.h"
#include "platform/posix/base/scan_codes.h"
#include "platform/posix/base/system_libraries.h"
#include "platform/posix/base/x11_keymap.h"
#include "tools/cli/KeyNames.h"

namespace ozmira::cli {
namespace {

// X key codes are the Linux input key codes plus 8 on the servers in use (Xorg, Xvfb,
// Xwayland); 0 for a scan code that names no key. The library's own table, extended keys
// and all.
unsigned DisplayKeyCode(unsigned scanCode) {
  // The extended table is asked with the low byte alone, without the mark that makes the code
  // extended.
  const int evdev = IsExtendedKey(scanCode) ? platform::EvdevKeyOfExtendedScanCode(scanCode & 0xFF)
                                            : platform::EvdevKeyOfScanCode(scanCode);
  // Input key 30 becomes display key 38. A 0 must stay 0: with 8 added it would look like a real
  // key to HasKey.
  return evdev ? static_cast<unsigned>(evdev) + 8 : 0;
}

}  // namespace

struct KeyInjector::Connection {
  // Members are initialized in the order they are declared, so both libraries must stay above the
  // lookups that use them.
  void* x11 = platform::OpenOptionalLibrary(platform::kX11Library);
  void* xtest = platform::OpenOptionalLibrary(platform::kXTestLibrary);
  decltype(XOpenDisplay)* open =
      platform::LookUpFunction<decltype(XOpenDisplay)>(x11, "XOpenDisplay");
  decltype(XCloseDisplay)* close =
      platform::LookUpFunction<decltype(XCloseDisplay)>(x11, "XCloseDisplay");
  decltype(XSync)* sync = platform::LookUpFunction<decltype(XSync)>(x11, "XSync");
  decltype(XFree)* free = platform::LookUpFunction<decltype(XFree)>(x11, "XFree");
  decltype(XDisplayKeycodes)* keycodes =
      platform::LookUpFunction<decltype(XDisplayKeycodes)>(x11, "XDisplayKeycodes");
  decltype(XGetKeyboardMapping)* mapping =
      platform::LookUpFunction<decltype(XGetKeyboardMapping)>(x11, "XGetKeyboardMapping");
  decltype(XkbGetMap)* getMap = platform::LookUpFunction<decltype(XkbGetMap)>(x11, "XkbGetMap");
  decltype(XkbGetNames)* getNames =
      platform::LookUpFunction<decltype(XkbGetNames)>(x11, "XkbGetNames");
  decltype(XkbFreeKeyboard)* freeKeyboard =
      platform::LookUpFunction<decltype(XkbFreeKeyboard)>(x11, "XkbFreeKeyboard");
  decltype(XTestQueryExtension)* query =
      platform::LookUpFunction<decltype(XTestQueryExtension)>(xtest, "XTestQueryExtension");
  decltype(XTestFakeKeyEvent)* fake =
      platform::LookUpFunction<decltype(XTestFakeKeyEvent)>(xtest, "XTestFakeKeyEvent");
  Display* display = nullptr;

  // The two XTest functions are left out, so that the constructor can name the library that is at
  // fault.
  bool Loaded() const {
    return open && close && sync && free && keycodes && mapping && getMap && getNames &&
           freeKeyboard;
  }
  // The display is set after Loaded has held, so close is not null when there is a display to
  // close.
  ~Connection() {
    if (display) close(display);
  }
};

KeyInjector::KeyInjector() : connection_(std::make_unique<Connection>()) {
  Connection& x = *connection_;
  const char* name = std::getenv("DISPLAY");
  // The order matters: each step relies on the ones before it. The open function is called once
  // Loaded has shown that it exists, and XTest is queried once there is a display.
  if (platform::HeadlessAsked()) {
    problem_ = "no X display: OZMIRA_HEADLESS=1 asks for none";
  } else if (!name || !*name) {
    problem_ = "no X display: DISPLAY is unset";
  } else if (!x.Loaded()) {
    problem_ = std::string("no X display: ") + platform::kX11Library.fileName + " is missing";
  } else if (!(x.display = x.open(name))) {
    problem_ = std::string("cannot reach the X display ") + name;
  } else if (!x.query || !x.fake) {
    problem_ = std::string("no key strokes: ") + platform::kXTestLibrary.fileName + " is missing";
  } else {
    int event = 0, error = 0, major = 0, minor = 0;
    // Having the client library does not mean that the server supports the extension, so the
    // server is asked. The four numbers it returns are not used.
    if (!x.query(x.display, &event, &error, &major, &minor))
      problem_ = std::string("the X display ") + name + " has no XTEST extension for key strokes";
  }
}

// Defined here, where Connection is a complete type, as unique_ptr needs it to be to delete one.
KeyInjector::~KeyInjector() = default;

bool KeyInjector::HasKey(unsigned scanCode) const {
  const Connection& x = *connection_;
  const unsigned code = DisplayKeyCode(scanCode);
  // The library's rule, so that a key this sends is one OZ_SendKeyEvent sends too.
  const platform::X11KeymapCalls keymap{x.keycodes, x.mapping,  x.free,
                                        x.getMap,   x.getNames, x.freeKeyboard};
  // Code 0 names no key and ends the test before the keymap is read.
  return code && platform::KeymapHasKey(keymap, x.display, static_cast<int>(code));
}

void KeyInjector::Send(unsigned scanCode, bool press) {
  const Connection& x = *connection_;
  // The last argument is a delay in milliseconds; CurrentTime is 0, so the event goes out without
  // one.
  x.fake(x.display, DisplayKeyCode(scanCode), press ? True : False, CurrentTime);
  // Flushes the request and waits until the server has processed it; False keeps events already
  // queued.
  x.sync(x.display, False);
}

}  // namespace ozmira::cli
