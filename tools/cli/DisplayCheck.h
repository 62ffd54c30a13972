// Whether the display is there, with the library's key injection, and which of the
// libraries that the library opens on first use this system lacks: on POSIX the X
// display of DISPLAY, XTest, and X11, XTest, FreeType and fontconfig (posix/; kept apart,
// as Xlib's macros Status, Bool, ... would clash with ordinary names); on Windows the
// session's desktop and SendInput, with system DLLs only (win32/).
#pragma once

#include <string>
#include <vector>

namespace ozmira::cli {

struct MissingLibrary {
  std::string fileName;
  std::string without;  // what the library does without it
};

struct DisplayCheck {
  bool headlessAsked = false;  // OZMIRA_HEADLESS=1: the library uses no display at all
  std::string name;            // DISPLAY, "" when unset (or when headless is asked)
  bool reachable = false;
  bool keyInjection = false;   // on POSIX: libXtst is there and the display has XTest
  std::string keyInjectionBy;  // what injects the keys: "XTest", "SendInput"
  std::vector<MissingLibrary> missingLibraries;
  std::string librariesPresent;  // what the library opens, when none is missing
};

// Looks as the library does: libX11 and libXtst are opened with dlopen, so that the tool
// runs, and tells, where they are not installed.
DisplayCheck CheckDisplay();

}  // namespace ozmira::cli
