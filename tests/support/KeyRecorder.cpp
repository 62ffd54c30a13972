/*
 * Opens its own connection, puts a focused window on the screen and turns what the server sends it
 * into a list of key events and a bell count. The constructor returns early without a display, so
 * callers check connected() before using the other methods, which need the connection.
 */
#include "tests/support/KeyRecorder.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <poll.h>

namespace ozmira::test {

KeyRecorder::KeyRecorder(const std::string& name) : display_(XOpenDisplay(name.c_str())) {
  if (!display_) return;
  int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
  XkbQueryExtension(display_, &opcode, &xkbEventBase_, &error, &major, &minor);
  XkbSelectEvents(display_, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
  window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 200, 200, 0, 0, 0);
  XSelectInput(display_, window_, KeyPressMask | KeyReleaseMask | StructureNotifyMask);
  XMapWindow(display_, window_);
  // Focus may only be given to a viewable window; without this wait XSetInputFocus could fail with
  // BadMatch.
  for (XEvent event;
       XWindowEvent(display_, window_, StructureNotifyMask, &event), event.type != MapNotify;) {
  }
  XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
  XSync(display_, False);
}

KeyRecorder::~KeyRecorder() {
  if (display_) XCloseDisplay(display_);
}

Heard KeyRecorder::Collect(int milliseconds) {
  Heard heard;
  pollfd connection{ConnectionNumber(display_), POLLIN, 0};
  XSync(display_, False);
  // XPending comes first because events Xlib has already queued no longer make the socket
  // readable. Each arrival restarts the quiet period.
  while (XPending(display_) || poll(&connection, 1, milliseconds) > 0) {
    if (!XPending(display_)) continue;
    XEvent event;
    XNextEvent(display_, &event);
    // XKB events share one event code, so a bell is told apart by its xkb_type.
    if (event.type == KeyPress || event.type == KeyRelease)
      heard.keys.push_back({event.type == KeyPress, event.xkey.keycode, event.xkey.time});
    else if (event.type == xkbEventBase_ &&
             reinterpret_cast<XkbEvent*>(&event)->any.xkb_type == XkbBellNotify)
      ++heard.bells;
  }
  return heard;
}

bool KeyRecorder::IsDown(unsigned keycode) {
  char keys[32] = {};
  XQueryKeymap(display_, keys);
  // One bit per key: keycode 38 is bit 6 of byte 4.
  return keycode < 256 && (keys[keycode / 8] & (1 << (keycode % 8))) != 0;
}

void KeyRecorder::Release(unsigned keycode) {
  XTestFakeKeyEvent(display_, keycode, False, CurrentTime);
  XSync(display_, False);
  // Drains the events of this release so that the next Collect does not report them.
  Collect(100);
}

}  // namespace ozmira::test
