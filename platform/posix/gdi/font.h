// Fonts: faces found through fontconfig, opened and rendered with FreeType, cached.
#pragma once

#include <ft2build.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include FT_FREETYPE_H

#include "platform/posix/gdi/gdi.h"
#include "platform/posix/gdi/objects.h"

namespace ozmira::platform::gdi {

// One glyph as coverage values 0 (none) to 255 (full), rows top first.
struct Glyph {
  int left = 0;  // from the pen position to the first column
  int top = 0;   // from the baseline up to the first row
  int width = 0;
  int rows = 0;
  int advance = 0;
  std::vector<std::uint8_t> coverage;
};

// A font file at one pixel size, with its metrics in pixels and its rendered glyphs.
class Face {
 public:
  Face(FT_Face face, int pixelsPerEm, bool embolden);
  ~Face();
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;

  int ascent = 0;
  int descent = 0;
  int height = 0;  // ascent + descent: the cell
  int internalLeading = 0;
  int externalLeading = 0;
  int averageWidth = 0;
  int maxWidth = 0;
  int underlinePosition = 0;  // from the baseline down to the underline's top row
  int underlineThickness = 1;
  std::string family;    // the family actually used
  std::string fullName;  // the font file's own name of the face ("DejaVu Sans Bold")
  bool monospaced = false;

  // The glyph of a Unicode character; control characters have no ink and no width.
  const Glyph& GlyphOf(char32_t character);

 private:
  Glyph Render(char32_t character);

  FT_Face face_;
  bool embolden_;
  std::unordered_map<char32_t, Glyph> glyphs_;
};

struct Font : Object {
  static constexpr Kind kKind = Kind::Font;
  Font() : Object(kKind) {}

  LOGFONTA description{};
  Face* face = nullptr;  // owned by the face cache, lives as long as the process
};

// The stock system font: the default sans-serif face with a 16-pixel cell. Null when no
// font can be opened at all.
Font* DefaultFont();

// The Unicode character of a Windows-1252 byte.
char32_t FromWindows1252(unsigned char byte);

// The advance width of the Windows-1252 text.
int TextWidth(Face& face, std::string_view text);

}  // namespace ozmira::platform::gdi
