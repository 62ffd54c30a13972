// The X11 backend's keyboard and bell: key strokes through the XTEST extension.
#pragma once

#include "platform/posix/types.h"

namespace ozmira::platform {

// Presses or releases the key: the display's key code is the Linux input key code + 8
// (the evdev key codes that Xorg, Xvfb and Xwayland use), and it is sent only when the
// display's keymap has that key (its keyboard description names it, or, without one, a
// key symbol is on it). The event has reached the server when this returns. 0, or ENXIO
// when libXtst cannot be loaded or the display lacks XTEST, or EINVAL when the keymap
// has no such key.
DWORD SendX11Key(int evdevKey, bool press);

// The display's bell, at its base volume, without waiting.
void RingX11Bell();

}  // namespace ozmira::platform
