// The X11 backend's connection to the display: its windows, key injection and the bell
// share it. Only the X11 backend includes this header.
#pragma once

#include "platform/posix/present/x11_functions.h"

namespace ozmira::platform {

// The display named by $DISPLAY, opened on first use and kept for the life of the
// process; null when libX11 cannot be loaded, DISPLAY is unset, or it names no reachable
// display. The answer is decided once.
Display* OpenedDisplay();

}  // namespace ozmira::platform
