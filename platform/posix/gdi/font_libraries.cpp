#include "platform/posix/gdi/font_libraries.h"

namespace ozmira::platform::gdi {
namespace {

constexpr const char* kWithoutText =
    "no font can be made: texts are left out, everything else is drawn";

}  // namespace

const FreeTypeFunctions* FreeType() {
  static const std::optional<FreeTypeFunctions> loaded = LoadFunctionTable<FreeTypeFunctions>(
      "libfreetype.so.6", kWithoutText, [](SystemLibrary& library, FreeTypeFunctions& table) {
        OZ_FREETYPE_FUNCTIONS(OZ_LOOK_UP_FUNCTION)
      });
  return loaded ? &*loaded : nullptr;
}

const FontconfigFunctions* Fontconfig() {
  static const std::optional<FontconfigFunctions> loaded = LoadFunctionTable<FontconfigFunctions>(
      "libfontconfig.so.1", kWithoutText, [](SystemLibrary& library, FontconfigFunctions& table) {
        OZ_FONTCONFIG_FUNCTIONS(OZ_LOOK_UP_FUNCTION)
      });
  return loaded ? &*loaded : nullptr;
}

}  // namespace ozmira::platform::gdi
