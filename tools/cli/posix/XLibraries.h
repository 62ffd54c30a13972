// libX11 and libXtst opened as the library opens them (dlopen, by the names of
// platform/posix/base/system_libraries.h), so that the tool runs, and says what is
// missing, where they are not installed. Include after the X headers.
#pragma once

#include <dlfcn.h>

#include "platform/posix/base/system_libraries.h"

namespace ozmira::cli {

// The library of that name, opened once for the life of the process; null when this
// system lacks it.
inline void* OpenSystemLibrary(const platform::OptionalLibrary& library) {
  return dlopen(library.fileName, RTLD_NOW | RTLD_LOCAL);
}

// A function of an opened library (null library or missing function: null), typed as
// the header declares it: XFunction<decltype(XOpenDisplay)>(x11, "XOpenDisplay").
template <typename Function>
Function* XFunction(void* library, const char* name) {
  return library ? reinterpret_cast<Function*>(dlsym(library, name)) : nullptr;
}

}  // namespace ozmira::cli
