/*
 * Picks the X11 or headless backend at the first call and keeps that choice.
 */
#include "platform/posix/present.h"

#include "platform/posix/display.h"

namespace ozmira::platform {

const PresentationBackend& Presentation() {
  static const PresentationBackend& chosen =
      OpenedDisplay() ? kX11Presentation : kHeadlessPresentation;
  return chosen;
}

}  // namespace ozmira::platform
