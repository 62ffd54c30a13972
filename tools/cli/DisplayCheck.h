// Whether the display is there, and with it the key injection of the library: on POSIX
// the X display of DISPLAY and its XTest extension (posix/; kept apart, as Xlib's macros
// Status, Bool, ... would clash with ordinary names), on Windows the session's desktop
// and SendInput (win32/).
#pragma once

#include <string>

namespace ozmira::cli {

struct DisplayCheck {
  std::string name;  // DISPLAY, "" when unset
  bool reachable = false;
  bool keyInjection = false;
  std::string keyInjectionBy;  // what injects the keys: "XTest", "SendInput"
};

DisplayCheck CheckDisplay();

}  // namespace ozmira::cli
