// An X client of the test's own, outside the library: it looks at the screen as the X
// server has it, finds the library's windows and acts on them as a user or a window
// manager would (XTest input, close requests). Xlib stays out of this header: its
// macros would clash with GoogleTest's and the platform's names.
#pragma once

#include <string>
#include <vector>

#include "platform/posix/gdi/surface.h"

struct _XDisplay;  // Xlib's Display

namespace ozmira::test {

// The 32-bit values of a window's property (window ids, atoms, cardinals); empty when the
// window does not have it.
std::vector<long> LongProperty(::_XDisplay* display, unsigned long window, const char* name);

class XClient {
 public:
  explicit XClient(const std::string& display);
  ~XClient();
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  bool connected() const { return display_ != nullptr; }

  // The viewable X window named `title` (a top-level one, or the client window inside a
  // window manager's frame), waiting for it up to `milliseconds`; 0 if none.
  unsigned long WaitForWindow(const std::string& title, int milliseconds = 2000);
  // The viewable client window that says it belongs to `owner` (WM_TRANSIENT_FOR),
  // waiting for it up to `milliseconds`; 0 if none.
  unsigned long WaitForTransientOf(unsigned long owner, int milliseconds);
  // The root window's pixels (0x00RRGGBB), as the server shows them.
  platform::Surface Screenshot();
  // The window's own pixels, as its X window holds them (under a compositor too).
  platform::Surface Contents(unsigned long window);

  struct Placement {
    int x, y, width, height;  // the window's inside, on the root window
    int border;               // its X border
  };
  Placement PlacementOf(unsigned long window);
  std::string NameOf(unsigned long window);
  // Whether _NET_WM_STATE holds the state (its atom's name).
  bool HasState(unsigned long window, const char* state);
  // The window that has the keyboard focus.
  unsigned long Focus();
  // The window manager's client windows, bottom first (_NET_CLIENT_LIST_STACKING); empty
  // when it keeps no such list.
  std::vector<unsigned long> ClientStacking();

  // XTest: the pointer to (x, y), then a click of the left button.
  void Click(int x, int y);
  // XTest: the pointer to (x, y), then a press and release of the key named (XStringToKeysym).
  void Type(int x, int y, const char* keyName);
  // A window manager's close request (WM_PROTOCOLS / WM_DELETE_WINDOW).
  void RequestClose(unsigned long window);

  // The decorations field of _MOTIF_WM_HINTS, -1 when the property is not there.
  long Decorations(unsigned long window);
  // Whether _NET_WM_STATE holds _NET_WM_STATE_ABOVE.
  bool IsAbove(unsigned long window) { return HasState(window, "_NET_WM_STATE_ABOVE"); }
  // The root's viewable children, bottom of the stack first.
  std::vector<unsigned long> Stacking();
  // Every child of the root, mapped or not, as the server has them now.
  std::vector<unsigned long> TopLevelWindows();

  // A plain window of the client's own over the area (override-redirect, so no window
  // manager moves it), mapped and drawn in `colour`; RemoveCover takes it away again,
  // exposing what lay beneath.
  void Cover(int x, int y, int width, int height, unsigned long colour);
  void RemoveCover();

 private:
  platform::Surface Image(unsigned long window, int width, int height);

  ::_XDisplay* display_;
  unsigned long cover_ = 0;
};

}  // namespace ozmira::test
