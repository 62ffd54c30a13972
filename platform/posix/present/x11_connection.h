// The X11 backend's shared state: the open display, its atoms, and the record of each
// top-level window's X window. Only the X11 backend includes this header.
#pragma once

#include <X11/cursorfont.h>

#include <atomic>
#include <map>

#include "platform/posix/present/display.h"
#include "platform/posix/user/presentation_input.h"

namespace ozmira::platform {

// What the backend keeps of a top-level window.
struct X11Window {
  ::Window id = 0;
  bool mapped = false;    // asked to be shown
  bool viewable = false;  // its MapNotify has come since
  // What the window manager was last told, so that a change is asked for only once.
  bool above = false, fullscreen = false;
  ::Window transientFor = 0;
  // The number of the first request of the latest put of the whole window: an exposure
  // the server made before it came to that request is already mended.
  std::atomic<unsigned long> wholePut{0};
};

struct Atoms {
  Atom protocols, deleteWindow, motifHints, state, stateAbove, stateFullscreen, name, utf8,
      activeWindow;
};

struct Connection {
  // Set up only once the selection has connected the backend, so both are there.
  const XlibFunctions& xlib = *Xlib();
  ::Display* display = OpenedDisplay();
  int screen = DefaultScreen(display);
  ::Window root = RootWindow(display, screen);
  Atoms atoms{
      Intern("WM_PROTOCOLS"),  Intern("WM_DELETE_WINDOW"),    Intern("_MOTIF_WM_HINTS"),
      Intern("_NET_WM_STATE"), Intern("_NET_WM_STATE_ABOVE"), Intern("_NET_WM_STATE_FULLSCREEN"),
      Intern("_NET_WM_NAME"),  Intern("UTF8_STRING"),         Intern("_NET_ACTIVE_WINDOW")};
  Cursor arrow = xlib.XCreateFontCursor(display, XC_left_ptr);
  // The windows' pixels are 0x00RRGGBB words, which only a 24-bit true-colour visual
  // takes as they are.
  bool showsPixels = [this] {
    Visual* visual = DefaultVisual(display, screen);
    return DefaultDepth(display, screen) == 24 && visual->c_class == TrueColor &&
           visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 &&
           visual->blue_mask == 0xFF;
  }();
  std::map<::Window, HWND> windows;  // guarded by WindowLock()

 private:
  Atom Intern(const char* name) const { return xlib.XInternAtom(display, name, False); }
};

// The backend's one connection, made on first use.
Connection& X();

inline X11Window* RecordOf(const Window& window) {
  return static_cast<X11Window*>(window.presentation);
}

}  // namespace ozmira::platform
