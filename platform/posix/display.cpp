/*
 * Opens the display on the first call and keeps the result, even null, for good.
 */
#include "platform/posix/display.h"

#include <cstdlib>

namespace ozmira::platform {

Display* OpenedDisplay() {
  static Display* const display = [] {
    const char* name = std::getenv("DISPLAY");
    return name && *name ? XOpenDisplay(name) : nullptr;
  }();
  return display;
}

}  // namespace ozmira::platform
