#include "platform/posix/present/x11_functions.h"

namespace ozmira::platform {

const XlibFunctions* Xlib() {
  static const std::optional<XlibFunctions> loaded = LoadFunctionTable<XlibFunctions>(
      kX11Library,
      [](SystemLibrary& library, XlibFunctions& table) { OZ_XLIB_FUNCTIONS(OZ_LOOK_UP_FUNCTION) });
  return loaded ? &*loaded : nullptr;
}

const XTestFunctions* XTest() {
  static const std::optional<XTestFunctions> loaded = LoadFunctionTable<XTestFunctions>(
      kXTestLibrary, [](SystemLibrary& library, XTestFunctions& table) {
        OZ_XTEST_FUNCTIONS(OZ_LOOK_UP_FUNCTION)
      });
  return loaded ? &*loaded : nullptr;
}

}  // namespace ozmira::platform
