#include "tools/cli/DisplayCheck.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace ozmira::cli {

DisplayCheck CheckDisplay() {
  DisplayCheck check;
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return check;
  check.name = name;
  Display* display = XOpenDisplay(name);
  if (!display) return check;
  check.reachable = true;
  int opcode = 0, event = 0, error = 0;
  check.keyInjection = XQueryExtension(display, "XTEST", &opcode, &event, &error);
  check.keyInjectionBy = "XTest";
  XCloseDisplay(display);
  return check;
}

}  // namespace ozmira::cli
