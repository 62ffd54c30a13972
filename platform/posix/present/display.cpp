#include "platform/posix/present/display.h"

#include <cstdlib>

namespace ozmira::platform {

Display* OpenedDisplay() {
  static Display* const display = [] {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return static_cast<Display*>(nullptr);
    // Windows of several threads, and key injection, share the one connection.
    XInitThreads();
    return XOpenDisplay(name);
  }();
  return display;
}

}  // namespace ozmira::platform
