// Presentation backends: what puts top-level windows on a screen. One table per
// backend, chosen once at run time: X11 when the process reaches a display, headless
// otherwise (windows then exist only in memory). Software drawing is shared code; a
// backend only shows the pixels it is given and turns its events into input.
#pragma once

#include "platform/posix/gdi/surface.h"
#include "platform/posix/types.h"

namespace ozmira::platform {

struct Window;

struct PresentationBackend {
  const char* name;
  // Whether windows reach a screen that a user sees.
  bool onScreen;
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
  // windows' queues. True when there was any.
  bool (*dispatchEvents)();
};

// The backend of this process.
const PresentationBackend& Presentation();

extern const PresentationBackend kHeadlessPresentation;
extern const PresentationBackend kX11Presentation;

}  // namespace ozmira::platform
