// System metrics: the screen's size and the standard icon size.
#include "platform/posix/present/present.h"
#include "platform/posix/user/window.h"
#include "platform/posix/user/window_registry.h"

namespace ozmira::platform {

SIZE ScreenSize() { return Presentation().screenSize(); }

}  // namespace ozmira::platform

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
      return static_cast<int>(ozmira::platform::ScreenSize().cx);
    case SM_CYSCREEN:
      return static_cast<int>(ozmira::platform::ScreenSize().cy);
    case SM_CXICON:
    case SM_CYICON:
      return 32;
    default:
      return 0;
  }
}
