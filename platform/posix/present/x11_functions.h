// The Xlib and XTest functions the X11 backend calls, one table per library, looked up
// once on first use. Only the X11 backend includes this header.
#pragma once

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "platform/posix/module/system_library.h"

#define OZ_XLIB_FUNCTIONS(F) \
  F(XAllocSizeHints)         \
  F(XAllocWMHints)           \
  F(XBell)                   \
  F(XChangeProperty)         \
  F(XCheckIfEvent)           \
  F(XCreateFontCursor)       \
  F(XCreateImage)            \
  F(XCreateWindow)           \
  F(XDefineCursor)           \
  F(XDeleteProperty)         \
  F(XDestroyWindow)          \
  F(XDisplayKeycodes)        \
  F(XFlush)                  \
  F(XFree)                   \
  F(XGetKeyboardMapping)     \
  F(XInitThreads)            \
  F(XInternAtom)             \
  F(XLookupKeysym)           \
  F(XMapWindow)              \
  F(XMoveResizeWindow)       \
  F(XNextEvent)              \
  F(XOpenDisplay)            \
  F(XPending)                \
  F(XPutBackEvent)           \
  F(XPutImage)               \
  F(XRaiseWindow)            \
  F(XSendEvent)              \
  F(XSetErrorHandler)        \
  F(XSetInputFocus)          \
  F(XSetTransientForHint)    \
  F(XSetWMHints)             \
  F(XSetWMNormalHints)       \
  F(XSetWMProtocols)         \
  F(XSetWindowBorderWidth)   \
  F(XStoreName)              \
  F(XSync)                   \
  F(XUnmapWindow)            \
  F(XkbFreeKeyboard)         \
  F(XkbGetMap)               \
  F(XkbGetNames)

#define OZ_XTEST_FUNCTIONS(F) \
  F(XTestFakeKeyEvent)        \
  F(XTestQueryExtension)

namespace ozmira::platform {

OZ_DECLARE_FUNCTION_TABLE(XlibFunctions, OZ_XLIB_FUNCTIONS)
OZ_DECLARE_FUNCTION_TABLE(XTestFunctions, OZ_XTEST_FUNCTIONS)

// libX11.so.6's table, or null when it cannot be loaded (the process is then headless).
const XlibFunctions* Xlib();
// libXtst.so.6's table, or null (key strokes are then refused).
const XTestFunctions* XTest();

}  // namespace ozmira::platform
