#include "tools/cli/DisplayCheck.h"

#include <X11/Xlib.h>

#include <cstdlib>

#include "platform/posix/base/headless_switch.h"
#include "tools/cli/posix/XLibraries.h"

namespace ozmira::cli {

DisplayCheck CheckDisplay() {
  DisplayCheck check;
  check.librariesPresent = "X11, XTest, FreeType and fontconfig installed";
  void* x11 = nullptr;
  bool xtest = false;
  for (const platform::OptionalLibrary* library : platform::kOptionalLibraries) {
    void* opened = OpenSystemLibrary(*library);
    if (!opened) check.missingLibraries.push_back({library->fileName, library->without});
    if (library == &platform::kX11Library) x11 = opened;
    if (library == &platform::kXTestLibrary) xtest = opened != nullptr;
  }
  check.headlessAsked = platform::HeadlessAsked();
  const char* name = std::getenv("DISPLAY");
  if (check.headlessAsked || !name || !*name) return check;
  check.name = name;
  auto* open = XFunction<decltype(XOpenDisplay)>(x11, "XOpenDisplay");
  auto* query = XFunction<decltype(XQueryExtension)>(x11, "XQueryExtension");
  auto* close = XFunction<decltype(XCloseDisplay)>(x11, "XCloseDisplay");
  if (!open || !query || !close) return check;
  Display* display = open(name);
  if (!display) return check;
  check.reachable = true;
  int opcode = 0, event = 0, error = 0;
  check.keyInjection = xtest && query(display, "XTEST", &opcode, &event, &error);
  check.keyInjectionBy = "XTest";
  close(display);
  return check;
}

}  // namespace ozmira::cli
