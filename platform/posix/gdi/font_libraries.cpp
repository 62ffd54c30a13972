/*
 * Pairs each library's name with its function list to define the accessors FreeType() and
 * Fontconfig() that the header declares.
 */
#include "platform/posix/gdi/font_libraries.h"

namespace ozmira::platform::gdi {

OZ_DEFINE_FUNCTION_TABLE(FreeType, FreeTypeFunctions, kFreeTypeLibrary, OZ_FREETYPE_FUNCTIONS)
OZ_DEFINE_FUNCTION_TABLE(Fontconfig, FontconfigFunctions, kFontconfigLibrary,
                         OZ_FONTCONFIG_FUNCTIONS)

}  // namespace ozmira::platform::gdi
