#include "tools/cli/DisplayCheck.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace ozmira::cli {

// The desktop that takes input, which a locked workstation or a service has not.
DisplayCheck CheckDisplay() {
  DisplayCheck check;
  check.name = "the desktop";
  HDESK desktop = OpenInputDesktop(0, FALSE, DESKTOP_READOBJECTS);
  check.reachable = desktop != nullptr;
  if (desktop) CloseDesktop(desktop);
  check.keyInjection = check.reachable;
  check.keyInjectionBy = "SendInput";
  check.librariesPresent = "system DLLs only (kernel32, user32, gdi32, msvcrt)";
  return check;
}

}  // namespace ozmira::cli
