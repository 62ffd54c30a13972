// Whether the display of DISPLAY is there, and with it the key injection the library
// does through the XTest extension; and which of the libraries that the library opens on
// first use (X11, XTest, FreeType, fontconfig) this system lacks. Kept apart: Xlib's
// macros (Status, Bool, ...) would clash with ordinary names.
#pragma once

#include <string>
#include <vector>

namespace ozmira::cli {

struct MissingLibrary {
  std::string fileName;
  std::string without;  // what the library does without it
};

struct DisplayCheck {
  std::string name;  // DISPLAY, "" when unset
  bool reachable = false;
  bool keyInjection = false;  // libXtst is there and the display has the XTest extension
  std::vector<MissingLibrary> missingLibraries;
};

// Looks as the library does: libX11 and libXtst are opened with dlopen, so that the tool
// runs, and tells, where they are not installed.
DisplayCheck CheckDisplay();

}  // namespace ozmira::cli
