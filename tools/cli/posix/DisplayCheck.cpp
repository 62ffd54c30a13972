/*
 * Finds out step by step how far the tool gets with an X display, and returns what it learned at
 * the first step that fails. The optional libraries are tried first, so missing ones are listed
 * even when no display is wanted.
 */
#include "tools/cli/DisplayCheck.h"

#include <X11/Xlib.h>

#include <cstdlib>

#include "platform/posix/base/headless_switch.h"
#include "platform/posix/base/system_libraries.h"

namespace ozmira::cli {
DisplayCheck CheckDisplay() {
  DisplayCheck check;
  check.librariesPresent = "X11, XTest, FreeType and fontconfig installed";
  void* x11 = nullptr;
  bool xtest = false;
  for (const platform::OptionalLibrary* library : platform::kOptionalLibraries) {
    void* opened = platform::OpenOptionalLibrary(*library);
    if (!opened) check.missingLibraries.push_back({library->fileName, library->without});
    // Compared by address: the list holds pointers to these same objects.
    if (library == &platform::kX11Library) x11 = opened;
    if (library == &platform::kXTestLibrary) xtest = opened != nullptr;
  }
  check.headlessAsked = platform::HeadlessAsked();
  const char* name = std::getenv("DISPLAY");
  if (check.headlessAsked || !name || !*name) return check;
  check.name = name;
  auto* open = platform::LookUpFunction<decltype(XOpenDisplay)>(x11, "XOpenDisplay");
  auto* query = platform::LookUpFunction<decltype(XQueryExtension)>(x11, "XQueryExtension");
  auto* close = platform::LookUpFunction<decltype(XCloseDisplay)>(x11, "XCloseDisplay");
  // From here on the name is filled in while reachable stays unset, which tells this case from a
  // display not named.
  if (!open || !query || !close) return check;
  Display* display = open(name);
  if (!display) return check;
  check.reachable = true;
  int opcode = 0, event = 0, error = 0;
  // Takes both halves: the client library on this side and the extension in the server.
  // XQueryExtension belongs to libX11, so no libXtst function is called.
  check.keyInjection = xtest && query(display, "XTEST", &opcode, &event, &error);
  check.keyInjectionBy = "XTest";
  close(display);
  return check;
}

}  // namespace ozmira::cli
