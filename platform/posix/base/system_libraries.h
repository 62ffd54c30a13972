// The system libraries that the library opens on first use instead of linking them, by
// file name, with what goes without each: the stand-in loads them by these names, and
// `ozmira status` reports which of them this system lacks.
#pragma once

#include <dlfcn.h>

namespace ozmira::platform {

struct OptionalLibrary {
  const char* fileName;
  const char* without;  // what the library does when this one cannot be loaded
};

inline constexpr OptionalLibrary kX11Library{"libX11.so.6",
                                             "running headless whatever DISPLAY says"};
inline constexpr OptionalLibrary kXTestLibrary{"libXtst.so.6", "key strokes are refused"};
inline constexpr OptionalLibrary kFreeTypeLibrary{
    "libfreetype.so.6", "no font can be made: texts are left out, everything else is drawn"};
inline constexpr OptionalLibrary kFontconfigLibrary{
    "libfontconfig.so.1", "no font can be made: texts are left out, everything else is drawn"};

inline constexpr const OptionalLibrary* kOptionalLibraries[] = {
    &kX11Library, &kXTestLibrary, &kFreeTypeLibrary, &kFontconfigLibrary};

// Opens one of them as the library does: every function bound now, none of its names
// offered to libraries loaded later. Null when it is not installed (dlerror says why).
inline void* OpenOptionalLibrary(const OptionalLibrary& which) {
  return dlopen(which.fileName, RTLD_NOW | RTLD_LOCAL);
}

// The function `name` of an opened library, with the type its header gives it; null when
// the library or the function is missing.
template <typename Function>
Function* LookUpFunction(void* library, const char* name) {
  return library ? reinterpret_cast<Function*>(dlsym(library, name)) : nullptr;
}

}  // namespace ozmira::platform
