// Presentation backends: the only door from the stand-in to a window system. A backend
// puts top-level windows on a screen, turns its events into input, and owns the
// keyboard, the bell and the message box of that screen. One table per backend, chosen
// once per process by Presentation(). Software drawing is shared code; a backend only
// shows the pixels it is given.
//
// Every entry is called on the thread of the call that needs it (a window's thread, the
// caller of SendInput or MessageBoxA); none blocks longer than its entry says.
#pragma once

#include <string>

#include "platform/posix/gdi/surface.h"
#include "platform/posix/types.h"

namespace ozmira::platform {

struct Window;

struct PresentationBackend {
  const char* name;
  // Whether windows reach a screen that a user sees.
  bool onScreen;
  // Called once, by the selection, before any other entry: whether the backend can serve
  // this process (its libraries load, its display is reached). A backend that answers
  // false is never called again.
  bool (*connect)();
  // The screen in pixels.
  SIZE (*screenSize)();
  // Makes the backend's counterpart of a new top-level window, not yet shown, with its
  // place, size, frame, title, decoration and stacking from the window.
  void (*createWindow)(Window& window);
  // Releases it; called once, when the window is destroyed.
  void (*destroyWindow)(Window& window);
  // Shows or hides it; shown windows are stacked in ZOrder().
  void (*showWindow)(Window& window, bool shown);
  // Takes over a changed title or extended style (topmost).
  void (*updateAttributes)(Window& window);
  // Takes over a changed frame: the client area's place and size, the decoration.
  void (*placeWindow)(Window& window);
  // Shows `area` (client coordinates) of `pixels`, the window's client area with its
  // children composed on it.
  void (*present)(Window& window, const Surface& pixels, const RECT& area);
  // The descriptor that becomes readable when events come, or -1.
  int (*eventDescriptor)();
  // Turns every event that has come into input, exposures and close requests for the
  // windows' queues, without waiting for more. True when there was any.
  bool (*dispatchEvents)();
  // Presses (or releases) the key with this Linux input key code on the screen's
  // keyboard; returns when the event has reached the screen. 0 when it went in, else the
  // error to report: ENXIO when there is no keyboard to send to, EINVAL when the
  // keyboard has no such key.
  DWORD (*sendKey)(int evdevKey, bool press);
  // Rings the screen's bell without waiting for it.
  void (*ringBell)();
  // Tells the user `text` under `caption` and returns once the user has seen it: on a
  // screen a modal box that runs its own loop until closed; without one, or when no box
  // can be made, the caption, ": " and the text on standard error, at once.
  void (*showMessageBox)(const std::string& caption, const std::string& text);
};

// The backend of this process, chosen at its first use: headless when OZMIRA_HEADLESS is
// 1; else X11 when it connects (libX11 loads and DISPLAY names a display it reaches);
// else headless.
const PresentationBackend& Presentation();

extern const PresentationBackend kHeadlessPresentation;
extern const PresentationBackend kX11Presentation;

}  // namespace ozmira::platform
