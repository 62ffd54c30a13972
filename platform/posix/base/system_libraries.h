// The system libraries that the library opens on first use instead of linking them, by
// file name, with what goes without each: the stand-in loads them by these names, and
// `ozmira status` reports which of them this system lacks.
#pragma once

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

}  // namespace ozmira::platform
