#include "platform/posix/gdi/font_libraries.h"

namespace ozmira::platform::gdi {

const FreeTypeFunctions* FreeType() {
  static const std::optional<FreeTypeFunctions> loaded = LoadFunctionTable<FreeTypeFunctions>(
      kFreeTypeLibrary, [](SystemLibrary& library, FreeTypeFunctions& table) {
        OZ_FREETYPE_FUNCTIONS(OZ_LOOK_UP_FUNCTION)
      });
  return loaded ? &*loaded : nullptr;
}

const FontconfigFunctions* Fontconfig() {
  static const std::optional<FontconfigFunctions> loaded = LoadFunctionTable<FontconfigFunctions>(
      kFontconfigLibrary, [](SystemLibrary& library, FontconfigFunctions& table) {
        OZ_FONTCONFIG_FUNCTIONS(OZ_LOOK_UP_FUNCTION)
      });
  return loaded ? &*loaded : nullptr;
}

}  // namespace ozmira::platform::gdi
