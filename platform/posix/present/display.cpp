#include "platform/posix/present/display.h"

#include <cstdlib>

namespace ozmira::platform {
namespace {

// A failed request (a window gone at the server meanwhile, a focus on a window not yet
// viewable, a keyboard description the server cannot give) must not end the process, as
// Xlib's default handler would.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

Display* OpenedDisplay() {
  static Display* const display = []() -> Display* {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return nullptr;
    const XlibFunctions* x = Xlib();
    if (!x) return nullptr;
    // Windows of several threads, and key injection, share the one connection.
    x->XInitThreads();
    x->XSetErrorHandler(IgnoreError);
    return x->XOpenDisplay(name);
  }();
  return display;
}

}  // namespace ozmira::platform
