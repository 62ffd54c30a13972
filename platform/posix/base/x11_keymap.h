// The one rule for whether an X display's keyboard has a key, shared by the stand-in
// (OZ_SendKeyEvent) and the tool (`ozmira key`), so that the two never disagree on a
// key. Each passes the Xlib functions it opened itself.
#pragma once

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace ozmira::platform {

struct X11KeymapCalls {
  decltype(XDisplayKeycodes)* displayKeycodes;
  decltype(XGetKeyboardMapping)* keyboardMapping;
  decltype(XFree)* free;
  decltype(XkbGetMap)* getMap;
  decltype(XkbGetNames)* getNames;
  decltype(XkbFreeKeyboard)* freeKeyboard;
};

// Whether the display's keymap has a key with this X key code: named by the keyboard
// description (a key the keyboard has, whatever the layout puts on it: a US layout puts
// nothing on the Yen key, which is there all the same), or, on a server without one, in
// the key code range with at least one key symbol. Asked afresh each time, since a user
// may load another keymap.
bool KeymapHasKey(const X11KeymapCalls& x, Display* display, int keycode);

}  // namespace ozmira::platform
