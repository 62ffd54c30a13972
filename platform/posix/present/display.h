// The process's connection to the X11 display: presentation, message boxes, key
// injection and the bell all share it.
#pragma once

#include <X11/Xlib.h>

namespace ozmira::platform {

// The display named by $DISPLAY, opened on first use and kept for the life of the
// process; null when DISPLAY is unset or names no reachable display (the platform is
// then headless). The answer is decided once.
Display* OpenedDisplay();

}  // namespace ozmira::platform
