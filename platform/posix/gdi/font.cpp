// Fonts: fontconfig chooses the file, FreeType opens and renders it (both loaded the
// first time a font is made); matches, faces and glyphs are cached for the life of the
// process.
#include "platform/posix/gdi/font.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

#include "platform/posix/gdi/font_libraries.h"

namespace ozmira::platform::gdi {
namespace {

// Turns a font description into a shared Face, and characters into coverage bitmaps. FaceFor first
// checks that both libraries loaded, which the other functions rely on; it then has FindFile pick
// a file, reads the design metrics, converts the height to pixels per em and opens or reuses a
// Face. A Face renders a glyph when it is first asked for and keeps it. The caches are static maps
// without a lock of their own, so callers must hold Lock(), as CreateFontIndirectA does. Fonts
// keep bare pointers to faces, so cached faces must never be dropped.
FT_Library Library() {
  static FT_Library const library = [] {
    FT_Library made = nullptr;
    return FreeType()->FT_Init_FreeType(&made) == 0 ? made : nullptr;
  }();
  return library;
}

// Rounds to the nearest pixel: 1901 units at 16 pixels per em and 2048 units per em are 14.85, so
// 15.
int Scale(long units, int pixelsPerEm, int unitsPerEm) {
  return static_cast<int>(std::lround(static_cast<double>(units) * pixelsPerEm / unitsPerEm));
}

// The font file fontconfig chose for a description.
struct Match {
  std::string file;
  int index = 0;
  // Set when fontconfig asks for the boldness to be made artificially; Render then thickens the
  // outlines.
  bool embolden = false;
  std::string fullName;
};

// The generic family that the description's family bits ask for, as fontconfig names it.
const char* GenericFamily(BYTE pitchAndFamily) {
  switch (pitchAndFamily & 0xF0) {
    case FF_ROMAN:
      return "serif";
    case FF_MODERN:
      return "monospace";
    case FF_SCRIPT:
      return "cursive";
    case FF_DECORATIVE:
      return "fantasy";
    case FF_SWISS:
      return "sans-serif";
    default:
      // The pitch bits decide only when the family bits name no known family; FF_ROMAN with
      // FIXED_PITCH still gives "serif".
      return (pitchAndFamily & 0x03) == FIXED_PITCH ? "monospace" : "sans-serif";
  }
}

std::optional<Match> FindFile(const std::string& name, int weight, bool italic,
                              BYTE pitchAndFamily) {
  using Key = std::tuple<std::string, int, bool, BYTE>;
  // Failed searches are kept as well, as an empty optional, so fontconfig is asked once per
  // description.
  static std::map<Key, std::optional<Match>> cache;
  const Key key{name, weight, italic, pitchAndFamily};
  if (auto found = cache.find(key); found != cache.end()) return found->second;

  const FontconfigFunctions& fc = *Fontconfig();
  FcPattern* pattern = fc.FcPatternCreate();
  // Families are tried in the order added: the requested name first, the generic one as the
  // fallback. An empty name leaves just the generic one.
  if (!name.empty())
    fc.FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  fc.FcPatternAddString(pattern, FC_FAMILY,
                        reinterpret_cast<const FcChar8*>(GenericFamily(pitchAndFamily)));
  // Weight 0 means no preference and becomes 400. Fontconfig has its own scale, on which 400 turns
  // into 80.
  fc.FcPatternAddInteger(pattern, FC_WEIGHT, fc.FcWeightFromOpenType(weight ? weight : FW_NORMAL));
  fc.FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  fc.FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Both substitutions have to run before FcFontMatch, which expects a pattern completed by the
  // configuration and the defaults.
  fc.FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  fc.FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* matched = fc.FcFontMatch(nullptr, pattern, &result);
  fc.FcPatternDestroy(pattern);

  std::optional<Match> match;
  FcChar8* file = nullptr;
  if (matched && fc.FcPatternGetString(matched, FC_FILE, 0, &file) == FcResultMatch) {
    match.emplace();
    // The strings belong to the matched pattern, so they are copied before it is destroyed below.
    match->file = reinterpret_cast<const char*>(file);
    fc.FcPatternGetInteger(matched, FC_INDEX, 0, &match->index);
    FcBool embolden = FcFalse;
    fc.FcPatternGetBool(matched, FC_EMBOLDEN, 0, &embolden);
    match->embolden = embolden == FcTrue;
    FcChar8* fullName = nullptr;
    if (fc.FcPatternGetString(matched, FC_FULLNAME, 0, &fullName) == FcResultMatch)
      match->fullName = reinterpret_cast<const char*>(fullName);
  }
  if (matched) fc.FcPatternDestroy(matched);
  return cache.emplace(key, match).first->second;
}

// The vertical design metrics of a font file, in its units.
struct Design {
  int unitsPerEm = 2048;
  long ascent = 0, descent = 0;  // the platform's cell: OS/2 winAscent and winDescent
  long lineGap = 0;              // extra spacing the file asks for beyond the cell
};

Design DesignOf(FT_Face face) {
  const FreeTypeFunctions& ft = *FreeType();
  Design design;
  design.unitsPerEm = face->units_per_EM ? face->units_per_EM : 2048;
  const auto* os2 = static_cast<const TT_OS2*>(ft.FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const auto* hhea = static_cast<const TT_HoriHeader*>(ft.FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  // FreeType marks a missing OS/2 table with version 0xFFFF. A table whose two heights are both 0
  // is passed over too.
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    design.ascent = os2->usWinAscent;
    design.descent = os2->usWinDescent;
  } else {
    design.ascent = face->ascender;
    // FreeType's descender is negative below the baseline, while descent counts downwards as a
    // positive number.
    design.descent = -face->descender;
  }
  // PixelsPerEm divides by the cell, so it must not be empty. With 2048 units the substitute is
  // 1638 + 409.
  if (design.ascent + design.descent <= 0) {
    design.ascent = design.unitsPerEm * 4 / 5;
    design.descent = design.unitsPerEm / 5;
  }
  // Only the part of the gap that the cell does not already cover counts. With a cell of 2400,
  // hhea heights of 1900 and -400 (2300 together) and a gap of 150, 150 - 100 = 50 remains; a gap
  // of 80 gives 0.
  if (hhea)
    design.lineGap = std::max<long>(0, hhea->Line_Gap - ((design.ascent + design.descent) -
                                                         (hhea->Ascender - hhea->Descender)));
  return design;
}

// The pixels per em that give the requested height: -height is the em itself; a positive
// height is the largest cell not above it.
int PixelsPerEm(const Design& design, LONG height) {
  if (height < 0) return std::clamp<LONG>(-height, 1, 4096);
  const long cellUnits = design.ascent + design.descent;
  // A first estimate that the loop lowers when rounding both parts up overshoots. For height 16,
  // ascent 1600, descent 448 and 2048 units it is 16, but 12.5 and 3.5 round to 13 + 4 = 17; at 15
  // the cell is 12 + 3 = 15, which fits.
  int ppem = static_cast<int>(std::clamp<long>(height * design.unitsPerEm / cellUnits, 1, 4096));
  while (ppem > 1 && Scale(design.ascent, ppem, design.unitsPerEm) +
                             Scale(design.descent, ppem, design.unitsPerEm) >
                         height)
    --ppem;
  return ppem;
}

// The caller owns the returned face and must end it with FT_Done_Face. Null when the library or
// the file cannot be opened.
FT_Face Open(const Match& match) {
  FT_Face face = nullptr;
  if (!Library() || FreeType()->FT_New_Face(Library(), match.file.c_str(), match.index, &face) != 0)
    return nullptr;
  return face;
}

Face* FaceFor(const LOGFONTA& description) {
  if (!FreeType() || !Fontconfig()) return nullptr;
  // A name that fills the whole array has no terminating zero, so the length is bounded by the
  // array.
  const std::string name(description.lfFaceName,
                         strnlen(description.lfFaceName, sizeof description.lfFaceName));
  const auto match =
      FindFile(name, description.lfWeight, description.lfItalic != 0, description.lfPitchAndFamily);
  if (!match) return nullptr;
  static std::map<std::string, Design> designs;
  auto design = designs.find(match->file);
  if (design == designs.end()) {
    // The size depends on the design metrics, so a temporary face is opened to read them. Design
    // holds plain numbers and stays valid once the probe is closed.
    FT_Face probe = Open(*match);
    if (!probe) return nullptr;
    design = designs.emplace(match->file, DesignOf(probe)).first;
    FreeType()->FT_Done_Face(probe);
  }
  const LONG height = description.lfHeight ? description.lfHeight : 16;
  const int ppem = PixelsPerEm(design->second, height);

  using Key = std::tuple<std::string, int, int, bool>;
  static std::map<Key, std::unique_ptr<Face>> faces;
  // Keyed by the outcome rather than the request: descriptions that lead to the same file, size
  // and emboldening share one Face and its glyphs.
  const Key key{match->file, match->index, ppem, match->embolden};
  if (auto found = faces.find(key); found != faces.end()) return found->second.get();
  FT_Face opened = Open(*match);
  if (!opened) return nullptr;
  Face* made =
      faces.emplace(key, std::make_unique<Face>(opened, ppem, match->embolden)).first->second.get();
  // The constructor has already set family, so it can stand in when fontconfig gave no full name.
  made->fullName = match->fullName.empty() ? made->family : match->fullName;
  return made;
}

}  // namespace

// Takes over the FT_Face, which the destructor closes.
Face::Face(FT_Face face, int pixelsPerEm, bool embolden) : face_(face), embolden_(embolden) {
  // Has to come before any glyph is loaded, including the 'x' at the end of this constructor.
  // Width 0 means the same as the height.
  FreeType()->FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixelsPerEm));
  const Design design = DesignOf(face_);
  ascent = Scale(design.ascent, pixelsPerEm, design.unitsPerEm);
  descent = Scale(design.descent, pixelsPerEm, design.unitsPerEm);
  height = ascent + descent;
  // The part of the cell beyond the em: a 19-pixel cell at 16 pixels per em has 3. It is 0 when
  // the cell is the smaller.
  internalLeading = std::max(0, height - pixelsPerEm);
  externalLeading = Scale(design.lineGap, pixelsPerEm, design.unitsPerEm);
  maxWidth = Scale(face_->max_advance_width, pixelsPerEm, design.unitsPerEm);
  // FreeType gives positions below the baseline as negative. -200 units at 16 pixels per em and
  // 2048 units give 1.56, so 2; the minimum of 1 keeps the line below the baseline.
  underlinePosition =
      std::max(1, Scale(-face_->underline_position, pixelsPerEm, design.unitsPerEm));
  underlineThickness =
      std::max(1, Scale(face_->underline_thickness, pixelsPerEm, design.unitsPerEm));
  family = face_->family_name ? face_->family_name : "";
  monospaced = FT_IS_FIXED_WIDTH(face_);
  averageWidth = GlyphOf(U'x').advance;
}

Face::~Face() { FreeType()->FT_Done_Face(face_); }

// The reference stays good while further glyphs are added, since an unordered_map does not move
// its elements. A glyph that failed to render is kept too and not tried again.
const Glyph& Face::GlyphOf(char32_t character) {
  auto found = glyphs_.find(character);
  if (found == glyphs_.end()) found = glyphs_.emplace(character, Render(character)).first;
  return found->second;
}

Glyph Face::Render(char32_t character) {
  Glyph glyph;
  if (character < 0x20 || character == 0x7F) return glyph;
  const FreeTypeFunctions& ft = *FreeType();
  // A character the font lacks gets index 0, the font's own missing-glyph shape, and is rendered
  // like any other.
  const FT_UInt index = ft.FT_Get_Char_Index(face_, character);
  if (ft.FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return glyph;
  FT_GlyphSlot slot = face_->glyph;
  // Done before the advance is read, because emboldening can widen it.
  if (embolden_) ft.FT_GlyphSlot_Embolden(slot);
  // The advance is in 64ths of a pixel; adding 32 rounds to nearest: 620 gives 652 >> 6 = 10. From
  // here on a failure returns a glyph with its width but no ink.
  glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  if (ft.FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return glyph;
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.width = static_cast<int>(bitmap.width);
  glyph.rows = static_cast<int>(bitmap.rows);
  glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.rows);
  // Copied row by row because pitch, the step between FreeType's rows, can differ from the width.
  // The slot's buffer is reused by the next glyph, so the pixels cannot stay there.
  for (int y = 0; y < glyph.rows; ++y)
    std::memcpy(glyph.coverage.data() + static_cast<std::size_t>(y) * glyph.width,
                bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch,
                static_cast<std::size_t>(glyph.width));
  return glyph;
}

Font* DefaultFont() {
  // Runs once, so a failure is remembered as null for the rest of the process.
  static Font* const font = [] {
    LOGFONTA description{};
    description.lfHeight = 16;
    description.lfWeight = FW_NORMAL;
    description.lfPitchAndFamily = FF_SWISS;
    Face* face = FaceFor(description);
    if (!face) return static_cast<Font*>(nullptr);
    auto made = std::make_unique<Font>();
    made->description = description;
    made->face = face;
    return static_cast<Font*>(RegisterStock(std::move(made)));
  }();
  return font;
}

// Only 0x80 to 0x9F need the table; other bytes equal their Unicode value. 0x80 becomes U+20AC and
// 0xE9 stays U+00E9. Unassigned bytes such as 0x81 map to themselves.
char32_t FromWindows1252(unsigned char byte) {
  static constexpr std::array<char16_t, 32> kHigh = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : char32_t{byte};
}

int TextWidth(Face& face, std::string_view text) {
  int width = 0;
  // char may be signed, so without the cast bytes from 0x80 up would turn negative. Whole-pixel
  // advances are added, with no kerning.
  for (char c : text) width += face.GlyphOf(FromWindows1252(static_cast<unsigned char>(c))).advance;
  return width;
}

}  // namespace ozmira::platform::gdi

using namespace ozmira::platform::gdi;

// Fonts with different descriptions may share a face. The Font does not own it, so deleting the
// font leaves the face cached.
HFONT CreateFontIndirectA(const LOGFONTA* description) {
  if (!description) return nullptr;
  std::lock_guard guard(Lock());
  Face* face = FaceFor(*description);
  if (!face) return nullptr;
  auto font = std::make_unique<Font>();
  font->description = *description;
  font->face = face;
  return Register<HFONT>(std::move(font));
}
