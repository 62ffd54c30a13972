/*
 * Reads the mouse pointer through an Xlib loaded at run time. The first Pointer made fills one
 * shared table of function pointers, and its constructor throws unless all three were found, so
 * Read() and the destructor call them unchecked. The display connection stays open from
 * construction to destruction.
 */
#include "tools/driver/Pointer.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/posix/base/system_libraries.h"

namespace ozmira::driver {
namespace {

// Xlib, opened only for --follow-mouse, so that the driver runs where it is not
// installed; looked up once.
struct Xlib {
  void* library = platform::OpenOptionalLibrary(platform::kX11Library);
  decltype(&XOpenDisplay) openDisplay =
      platform::LookUpFunction<decltype(XOpenDisplay)>(library, "XOpenDisplay");
  decltype(&XCloseDisplay) closeDisplay =
      platform::LookUpFunction<decltype(XCloseDisplay)>(library, "XCloseDisplay");
  decltype(&XQueryPointer) queryPointer =
      platform::LookUpFunction<decltype(XQueryPointer)>(library, "XQueryPointer");
};

const Xlib& X() {
  static const Xlib xlib;
  return xlib;
}

}  // namespace

Pointer::Pointer() {
  if (!X().openDisplay || !X().closeDisplay || !X().queryPointer)
    throw std::runtime_error(std::string("--follow-mouse needs ") + platform::kX11Library.fileName +
                             ", which cannot be loaded");
  const char* name = std::getenv("DISPLAY");
  // An empty DISPLAY counts as unset; the message below tells that case from a display that does
  // not answer.
  connection_ = name && *name ? X().openDisplay(name) : nullptr;
  if (!connection_)
    throw std::runtime_error(std::string("--follow-mouse needs an X display, and DISPLAY ") +
                             (name && *name ? "names none that answers" : "is not set"));
}

Pointer::~Pointer() { X().closeDisplay(static_cast<Display*>(connection_)); }

PointerState Pointer::Read() {
  auto* display = static_cast<Display*>(connection_);
  Window root = 0, child = 0;
  int windowX = 0, windowY = 0;
  unsigned mask = 0;
  PointerState state;
  // False when the pointer is on another screen of the display than the default one.
  state.onScreen = X().queryPointer(display, DefaultRootWindow(display), &root, &child, &state.x,
                                    &state.y, &windowX, &windowY, &mask);
  state.leftButton = mask & Button1Mask;
  // X numbers the buttons left, middle, right, so the right one is Button3.
  state.rightButton = mask & Button3Mask;
  return state;
}

}  // namespace ozmira::driver
