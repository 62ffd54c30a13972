// Whether the display of DISPLAY is there, and with it the key injection the library
// does through the XTest extension. Kept apart: Xlib's macros (Status, Bool, ...) would
// clash with ordinary names.
#pragma once

#include <string>

namespace ozmira::cli {

struct DisplayCheck {
  std::string name;  // DISPLAY, "" when unset
  bool reachable = false;
  bool keyInjection = false;  // the display has the XTest extension
};

DisplayCheck CheckDisplay();

}  // namespace ozmira::cli
