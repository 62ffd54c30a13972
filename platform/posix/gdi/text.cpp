// Text output: DrawTextA, and the metrics and extents of the selected font.
#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/posix/gdi/brush.h"
#include "platform/posix/gdi/dc.h"
#include "platform/posix/gdi/font.h"
#include "platform/posix/gdi/gdi.h"
#include "platform/posix/gdi/text_layout.h"
#include "platform/testing.h"

using namespace ozmira::platform::gdi;

namespace {

// Null both when no font is selected and when the selected font has no face; callers treat the two
// alike and fail.
Face* FaceOf(const DeviceContext& dc) { return dc.font ? dc.font->face : nullptr; }

// The text colour laid over `under` with coverage 0 to 255.
Pixel Blend(Pixel under, Pixel over, unsigned coverage) {
  Pixel result = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const unsigned a = under >> shift & 0xFF, b = over >> shift & 0xFF;
    // Adding 127 before the division rounds to the nearest value: 200 under, 0 over and coverage
    // 64 give (200 * 191 + 127) / 255 = 150, where truncation would give 149.
    result |= Pixel{(b * coverage + a * (255 - coverage) + 127) / 255} << shift;
  }
  return result;
}

// Holds references to the context and the face, so it must not outlive them; DrawTextA makes one
// per call, while it holds the lock.
struct Pen {
  DeviceContext& dc;
  Face& face;
  std::optional<RECT> clip;  // drawing stays inside it as well as the context's clip

  std::vector<RECT> Parts(RECT area) const {
    return DrawableParts(dc, clip ? Intersection(area, *clip) : area);
  }

  void DrawGlyph(const Glyph& glyph, LONG penX, LONG baseline) const {
    const LONG left = penX + glyph.left, top = baseline - glyph.top;
    const Pixel colour = dc.TextPixel();
    for (const RECT& part : Parts({left, top, left + glyph.width, top + glyph.rows}))
      for (LONG y = part.top; y < part.bottom; ++y) {
        // Shifted back by `left` so that the device column x indexes this row and the surface row
        // alike. With left 10, width 8 and y - top = 2 the pointer is data + 6, and coverage[10]
        // is data[16], the first byte of the third row.
        const std::uint8_t* coverage =
            glyph.coverage.data() + static_cast<std::size_t>(y - top) * glyph.width - left;
        Pixel* out = PixelAt(*dc.surface, 0, y);
        for (LONG x = part.left; x < part.right; ++x) {
          const unsigned c = coverage[x];
          if (c == 0) continue;
          // A monochrome context gets no mixed colours: coverage 127 leaves the pixel as it was,
          // 128 sets it to the text colour.
          if (dc.monochrome)
            out[x] = c >= 128 ? colour : out[x];
          else
            out[x] = c == 255 ? colour : Blend(out[x], colour, c);
        }
      }
  }

  // One line with its cell's top-left corner at (x, top); `underlined` are positions in
  // `text` of characters to underline.
  void DrawLine(std::string_view text, LONG x, LONG top,
                const std::vector<std::size_t>& underlined = {}) const {
    // The background is laid for the whole line before the first glyph; filled cell by cell, it
    // would erase any part of a glyph that reaches into the next cell.
    if (dc.backgroundMode == OPAQUE)
      for (const RECT& part : Parts({x, top, x + TextWidth(face, text), top + face.height}))
        Fill(dc, part, dc.BackgroundPixel());
    const LONG baseline = top + face.ascent;
    LONG penX = x;
    for (std::size_t i = 0; i < text.size(); ++i) {
      // Where char is signed, a byte such as 0xE9 would reach the conversion as a negative number
      // without the cast.
      const Glyph& glyph = face.GlyphOf(FromWindows1252(static_cast<unsigned char>(text[i])));
      DrawGlyph(glyph, penX, baseline);
      // The search relies on ascending positions, which DrawTextA keeps by copying them in the
      // order of PrefixedText.
      if (std::binary_search(underlined.begin(), underlined.end(), i)) {
        // The underline spans the advance rather than the glyph's bitmap, so those of neighbouring
        // characters join without a gap.
        const LONG lineTop = baseline + face.underlinePosition;
        for (const RECT& part :
             Parts({penX, lineTop, penX + glyph.advance, lineTop + face.underlineThickness}))
          Fill(dc, part, dc.TextPixel());
      }
      penX += glyph.advance;
    }
  }
};

// Rounds towards minus infinity, so that odd remainders leave the extra pixel at the
// right or bottom whether the text is narrower or wider than its box.
LONG HalfOf(LONG value) { return value >= 0 ? value / 2 : -((-value + 1) / 2); }

// A negative count reads up to the terminating NUL; otherwise exactly `count` bytes are taken, and
// a NUL among them does not end the text.
std::string_view TextOf(LPCSTR text, int count) {
  return count < 0 ? std::string_view(text)
                   : std::string_view(text, static_cast<std::size_t>(count));
}

}  // namespace

// Sizes come from the loaded face, while weight, style flags and character set repeat the
// description the font was created with. On failure `metrics` is left untouched.
BOOL GetTextMetricsA(HDC handle, TEXTMETRICA* metrics) {
  std::lock_guard guard(Lock());
  auto* dc = Find<DeviceContext>(handle);
  Face* face = dc ? FaceOf(*dc) : nullptr;
  if (!face || !metrics) return FALSE;
  const LOGFONTA& description = dc->font->description;
  *metrics = TEXTMETRICA{};
  metrics->tmHeight = face->height;
  metrics->tmAscent = face->ascent;
  metrics->tmDescent = face->descent;
  metrics->tmInternalLeading = face->internalLeading;
  metrics->tmExternalLeading = face->externalLeading;
  metrics->tmAveCharWidth = face->averageWidth;
  metrics->tmMaxCharWidth = face->maxWidth;
  metrics->tmWeight = description.lfWeight ? description.lfWeight : FW_NORMAL;
  metrics->tmDigitizedAspectX = 96;
  metrics->tmDigitizedAspectY = 96;
  metrics->tmFirstChar = 0x20;
  metrics->tmLastChar = 0xFF;
  metrics->tmDefaultChar = 0x1F;
  metrics->tmBreakChar = 0x20;
  metrics->tmItalic = description.lfItalic;
  metrics->tmUnderlined = description.lfUnderline;
  metrics->tmStruckOut = description.lfStrikeOut;
  // The "fixed pitch" bit set means a variable pitch font, as the platform has it.
  metrics->tmPitchAndFamily =
      static_cast<BYTE>((description.lfPitchAndFamily & 0xF0) | TMPF_VECTOR | TMPF_TRUETYPE |
                        (face->monospaced ? 0 : TMPF_FIXED_PITCH));
  metrics->tmCharSet = description.lfCharSet;
  return TRUE;
}

BOOL GetTextExtentPoint32A(HDC handle, LPCSTR text, int count, SIZE* size) {
  std::lock_guard guard(Lock());
  auto* dc = Find<DeviceContext>(handle);
  Face* face = dc ? FaceOf(*dc) : nullptr;
  // Unlike DrawTextA, a negative count is refused here instead of meaning NUL-terminated text.
  if (!face || !text || count < 0 || !size) return FALSE;
  size->cx = TextWidth(*face, TextOf(text, count));
  // One line's height whatever the text holds: line breaks and "&" get no special treatment here.
  size->cy = face->height;
  return TRUE;
}

// Resolves prefixes, breaks the result into lines and measures them, then either reports the size
// (DT_CALCRECT) or draws line by line. Returns a height, or 0 on failure and for empty text.
int DrawTextA(HDC handle, LPCSTR text, int count, LPRECT rect, UINT format) {
  std::lock_guard guard(Lock());
  auto* dc = Find<DeviceContext>(handle);
  Face* face = dc ? FaceOf(*dc) : nullptr;
  if (!face || !text || !rect) return 0;
  // Owns the characters that the line positions and underline positions below refer to; neither
  // can be applied to the caller's `text`, which may still contain its "&" marks.
  PrefixedText shown;
  if (format & DT_NOPREFIX)
    shown.text = TextOf(text, count);
  else
    shown = ResolvePrefixes(TextOf(text, count));
  if (shown.text.empty()) {
    if (format & DT_CALCRECT) {
      rect->right = rect->left;
      rect->bottom = rect->top;
    }
    return 0;
  }

  const auto measure = [face](std::string_view part) { return TextWidth(*face, part); };
  // The width passed in limits the lines even with DT_CALCRECT, so a caller measuring wrapped text
  // must set `right` beforehand.
  const std::vector<TextLine> lines =
      BreakLines(shown.text, format, rect->right - rect->left, measure);
  const LONG textHeight = static_cast<LONG>(lines.size()) * face->height;
  std::vector<LONG> widths;
  for (const TextLine& line : lines)
    widths.push_back(
        measure(std::string_view(shown.text).substr(line.begin, line.end - line.begin)));

  if (format & DT_CALCRECT) {
    // Only right and bottom change, and right may move either way: it ends up at the widest line.
    rect->right = rect->left + *std::max_element(widths.begin(), widths.end());
    rect->bottom = rect->top + textHeight;
    return textHeight;
  }

  LONG top = rect->top;
  // Vertical placement needs DT_SINGLELINE; without it the text starts at the top. When both flags
  // are given, DT_VCENTER wins over DT_BOTTOM.
  const bool placed = (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM));
  if (placed)
    top = (format & DT_VCENTER) ? rect->top + HalfOf(rect->bottom - rect->top - textHeight)
                                : rect->bottom - textHeight;
  const Pen pen{*dc, *face, (format & DT_NOCLIP) ? std::nullopt : std::optional<RECT>(*rect)};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    LONG x = rect->left;
    // In a box 100 wide, a line of 41 starts at HalfOf(59) = 29, leaving 30 on the right; a line
    // of 103 starts at HalfOf(-3) = -2.
    if (format & DT_CENTER)
      x += HalfOf(rect->right - rect->left - widths[i]);
    else if (format & DT_RIGHT)
      x = rect->right - widths[i];
    std::vector<std::size_t> underlined;
    // Turns positions in the whole text into positions in this line. "&File\n&Edit" is shown with
    // 0 and 5 underlined; the second line is [5, 9), so its 5 becomes 0.
    for (std::size_t position : shown.underlined)
      if (position >= lines[i].begin && position < lines[i].end)
        underlined.push_back(position - lines[i].begin);
    pen.DrawLine(std::string_view(shown.text).substr(lines[i].begin, lines[i].end - lines[i].begin),
                 x, top + static_cast<LONG>(i) * face->height, underlined);
  }
  // Placed text reports the distance from the box's top to the text's bottom: a box from 10 to 50
  // with text 16 high, centred, gives top 22 and returns 28.
  return placed ? top + textHeight - rect->top : textHeight;
}

std::string ozmira::testing::SelectedFaceName(HDC handle) {
  std::lock_guard guard(Lock());
  auto* dc = Find<DeviceContext>(handle);
  Face* face = dc ? FaceOf(*dc) : nullptr;
  return face ? face->fullName : "";
}
