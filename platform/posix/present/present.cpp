#include "platform/posix/present/present.h"

#include "platform/posix/present/display.h"

namespace ozmira::platform {

const PresentationBackend& Presentation() {
  static const PresentationBackend& chosen =
      OpenedDisplay() ? kX11Presentation : kHeadlessPresentation;
  return chosen;
}

}  // namespace ozmira::platform
