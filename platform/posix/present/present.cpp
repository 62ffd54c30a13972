#include "platform/posix/present/present.h"

#include "platform/posix/base/headless_switch.h"

namespace ozmira::platform {
namespace {

// The backends that reach a screen, in order of preference; headless serves when none
// connects.
const PresentationBackend* const kScreenBackends[] = {&kX11Presentation};

const PresentationBackend& SelectBackend() {
  if (HeadlessAsked()) return kHeadlessPresentation;
  for (const PresentationBackend* backend : kScreenBackends)
    if (backend->connect()) return *backend;
  return kHeadlessPresentation;
}

}  // namespace

const PresentationBackend& Presentation() {
  static const PresentationBackend& chosen = SelectBackend();
  return chosen;
}

}  // namespace ozmira::platform
