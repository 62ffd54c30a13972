#include "tools/driver/Pointer.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace ozmira::driver {

Pointer::Pointer() {
  const char* name = std::getenv("DISPLAY");
  connection_ = name && *name ? XOpenDisplay(name) : nullptr;
  if (!connection_)
    throw std::runtime_error(std::string("--follow-mouse needs an X display, and DISPLAY ") +
                             (name && *name ? "names none that answers" : "is not set"));
}

Pointer::~Pointer() { XCloseDisplay(static_cast<Display*>(connection_)); }

PointerState Pointer::Read() {
  auto* display = static_cast<Display*>(connection_);
  Window root = 0, child = 0;
  int windowX = 0, windowY = 0;
  unsigned mask = 0;
  PointerState state;
  state.onScreen = XQueryPointer(display, DefaultRootWindow(display), &root, &child, &state.x,
                                 &state.y, &windowX, &windowY, &mask);
  state.leftButton = mask & Button1Mask;
  state.rightButton = mask & Button3Mask;
  return state;
}

}  // namespace ozmira::driver
