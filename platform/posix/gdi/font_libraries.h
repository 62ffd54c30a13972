// The FreeType and fontconfig functions the font engine calls, one table per library,
// looked up once, the first time a font is made.
#pragma once

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include "platform/posix/module/system_library.h"

#define OZ_FREETYPE_FUNCTIONS(F) \
  F(FT_Done_Face)                \
  F(FT_Get_Char_Index)           \
  F(FT_Get_Sfnt_Table)           \
  F(FT_GlyphSlot_Embolden)       \
  F(FT_Init_FreeType)            \
  F(FT_Load_Glyph)               \
  F(FT_New_Face)                 \
  F(FT_Render_Glyph)             \
  F(FT_Set_Pixel_Sizes)

#define OZ_FONTCONFIG_FUNCTIONS(F) \
  F(FcConfigSubstitute)            \
  F(FcDefaultSubstitute)           \
  F(FcFontMatch)                   \
  F(FcPatternAddBool)              \
  F(FcPatternAddInteger)           \
  F(FcPatternAddString)            \
  F(FcPatternCreate)               \
  F(FcPatternDestroy)              \
  F(FcPatternGetBool)              \
  F(FcPatternGetInteger)           \
  F(FcPatternGetString)            \
  F(FcWeightFromOpenType)

namespace ozmira::platform::gdi {

OZ_DECLARE_FUNCTION_TABLE(FreeTypeFunctions, OZ_FREETYPE_FUNCTIONS)
OZ_DECLARE_FUNCTION_TABLE(FontconfigFunctions, OZ_FONTCONFIG_FUNCTIONS)

// libfreetype.so.6's and libfontconfig.so.1's tables, or null when the library cannot be
// loaded. Without either no font can be made: every text is left out, and whatever
// else is drawn (backgrounds, pictures, icons) is drawn as usual.
const FreeTypeFunctions* FreeType();
const FontconfigFunctions* Fontconfig();

}  // namespace ozmira::platform::gdi
