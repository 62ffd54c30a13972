#include "tools/cli/KeyInjector.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>

#include "platform/posix/base/headless_switch.h"
#include "platform/posix/base/scan_codes.h"
#include "platform/posix/base/system_libraries.h"

namespace ozmira::cli {
namespace {

// X key codes are the Linux input key codes plus 8 on the servers in use (Xorg, Xvfb,
// Xwayland); 0 for a scan code that names no key.
unsigned DisplayKeyCode(unsigned scanCode) {
  const int evdev = platform::EvdevKeyOfScanCode(scanCode);
  return evdev ? static_cast<unsigned>(evdev) + 8 : 0;
}

}  // namespace

struct KeyInjector::Connection {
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
  decltype(XTestQueryExtension)* query =
      platform::LookUpFunction<decltype(XTestQueryExtension)>(xtest, "XTestQueryExtension");
  decltype(XTestFakeKeyEvent)* fake =
      platform::LookUpFunction<decltype(XTestFakeKeyEvent)>(xtest, "XTestFakeKeyEvent");
  Display* display = nullptr;

  bool Loaded() const { return open && close && sync && free && keycodes && mapping; }
  ~Connection() {
    if (display) close(display);
  }
};

KeyInjector::KeyInjector() : connection_(std::make_unique<Connection>()) {
  Connection& x = *connection_;
  const char* name = std::getenv("DISPLAY");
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
    if (!x.query(x.display, &event, &error, &major, &minor))
      problem_ = std::string("the X display ") + name + " has no XTEST extension for key strokes";
  }
}

KeyInjector::~KeyInjector() = default;

bool KeyInjector::HasKey(unsigned scanCode) const {
  const Connection& x = *connection_;
  const unsigned code = DisplayKeyCode(scanCode);
  int low = 0, high = 0;
  x.keycodes(x.display, &low, &high);
  if (!code || static_cast<int>(code) < low || static_cast<int>(code) > high) return false;
  int perCode = 0;
  KeySym* symbols = x.mapping(x.display, static_cast<KeyCode>(code), 1, &perCode);
  bool some = false;
  for (int i = 0; symbols && i < perCode; ++i) some |= symbols[i] != NoSymbol;
  if (symbols) x.free(symbols);
  return some;
}

void KeyInjector::Send(unsigned scanCode, bool press) {
  const Connection& x = *connection_;
  x.fake(x.display, DisplayKeyCode(scanCode), press ? True : False, CurrentTime);
  x.sync(x.display, False);
}

}  // namespace ozmira::cli
