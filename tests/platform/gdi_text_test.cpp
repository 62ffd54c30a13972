// Fonts and text: metrics, substitutes, anti-aliased drawing, DrawTextA's placement, line
// breaks, prefixes and results; and a picture of the calibration's instruction line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/posix/gdi/font.h"
#include "platform/posix/gdi/text_layout.h"
#include "platform/win32.h"
#include "tests/support/GdiCanvas.h"
#include "tests/support/Png.h"

namespace ozmira::test {
namespace {

// The description starts zeroed, so what is not set here stays at its default. A negative height
// asks for a character height, a positive one for the height of the whole cell. The caller owns
// the returned handle and has to delete it.
HFONT MakeFont(const char* face, LONG height, LONG weight = FW_NORMAL) {
  LOGFONTA description{};
  description.lfHeight = height;
  description.lfWeight = weight;
  description.lfPitchAndFamily = FF_SWISS;
  // Copies at most LF_FACESIZE - 1 characters; the last byte stays zero from the initialisation
  // and ends even a name that was cut.
  std::strncpy(description.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectA(&description);
}

// Looks behind the handle at the font object. An unknown handle and a font without a face both
// give an empty string, so a non-empty result proves that a face was found.
std::string FamilyOf(HFONT font) {
  auto* found = platform::gdi::Find<platform::gdi::Font>(font);
  return found && found->face ? found->face->family : "";
}

// The smallest rectangle around every pixel that differs from `background`.
RECT InkBox(Canvas& canvas, COLORREF background) {
  // The box starts inside out, so the first differing pixel sets all four sides. If no pixel
  // differs, right stays at -1, below left, which a caller can test for.
  RECT box = {LONG{1} << 30, LONG{1} << 30, -1, -1};
  const auto& s = canvas.surface();
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      if (canvas.At(x, y) != background) {
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        // Right and bottom are exclusive, as usual for a RECT: a single pixel at (5, 7) gives {5,
        // 7, 6, 8}.
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
  return box;
}

// The sum of the red channel over the surface: ink of white text on black.
long Ink(Canvas& canvas) {
  long sum = 0;
  for (std::uint32_t p : canvas.surface().pixels) sum += p >> 16 & 0xFF;
  return sum;
}

// Draws white text on black with the font, transparent background.
struct Drawn {
  // Construction does the whole drawing, so a test only reads the canvas, the rectangle and the
  // result afterwards. The font stays selected, which lets a test ask the same device context for
  // its metrics.
  Drawn(HFONT font, const char* text, UINT format, int width = 400, int height = 100)
      : canvas(width, height) {
    previous = SelectObject(canvas.dc(), font);
    SetTextColor(canvas.dc(), RGB(255, 255, 255));
    SetBkMode(canvas.dc(), TRANSPARENT);
    rect = {0, 0, width, height};
    result = DrawTextA(canvas.dc(), text, -1, &rect, format);
  }
  // Runs before the members are destroyed, so the canvas's device context still exists when the
  // old font goes back.
  ~Drawn() { SelectObject(canvas.dc(), previous); }
  Canvas canvas;
  HGDIOBJ previous;
  RECT rect;
  int result;
};

TEST(Font, HeightsFollowTheDescription) {
  // One pixel is enough, because this test measures text and draws none.
  Canvas canvas(1, 1);
  HFONT character = MakeFont("DejaVu Sans", -27, FW_BOLD);
  HGDIOBJ previous = SelectObject(canvas.dc(), character);
  TEXTMETRICA metrics{};
  ASSERT_TRUE(GetTextMetricsA(canvas.dc(), &metrics));
  // The request was -27, and the character height is the cell height without the internal leading.
  EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, 27) << "character height";
  EXPECT_EQ(metrics.tmHeight, metrics.tmAscent + metrics.tmDescent);
  EXPECT_EQ(metrics.tmWeight, FW_BOLD);
  EXPECT_GT(metrics.tmAveCharWidth, 0);
  SIZE size{};
  ASSERT_TRUE(GetTextExtentPoint32A(
      canvas.dc(), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &size));
  EXPECT_EQ(size.cy, metrics.tmHeight);
  // The alphabet is cut between Z and a. The two widths add up to the whole only if that pair is
  // not moved closer and each advance counts the same in both calls.
  SIZE half{}, rest{};
  GetTextExtentPoint32A(canvas.dc(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 26, &half);
  GetTextExtentPoint32A(canvas.dc(), "abcdefghijklmnopqrstuvwxyz", 26, &rest);
  EXPECT_EQ(size.cx, half.cx + rest.cx) << "advances add up, no kerning";

  HFONT cell = MakeFont("DejaVu Sans", 20);
  // The font returned here is `character`, not the original one, so the result is dropped and
  // `previous` keeps what must be restored at the end.
  SelectObject(canvas.dc(), cell);
  GetTextMetricsA(canvas.dc(), &metrics);
  // A positive height limits ascent plus descent together. The cell may end up to two pixels short
  // of 20, but never above it.
  EXPECT_LE(metrics.tmHeight, 20) << "the largest cell not above the request";
  EXPECT_GE(metrics.tmHeight, 18);
  SelectObject(canvas.dc(), previous);
  DeleteObject(character);
  DeleteObject(cell);

  LOGFONTA back{};
  HFONT font = MakeFont("VERDANA", -13);
  // The description comes back as it was requested, face name included, whichever face is used for
  // drawing.
  EXPECT_EQ(GetObjectA(font, sizeof back, &back), static_cast<int>(sizeof back));
  EXPECT_STREQ(back.lfFaceName, "VERDANA");
  EXPECT_EQ(back.lfHeight, -13);
  DeleteObject(font);
}

TEST(Font, MissingFamiliesFallBackToASubstitute) {
  // Without a face name only the pitch and family set by MakeFont guide the choice, which gives
  // the substitute to compare with below.
  HFONT sans = MakeFont("", -16);
  const std::string substitute = FamilyOf(sans);
  EXPECT_FALSE(substitute.empty());
  // Which family is found for these names depends on the fonts installed, so the loop only asks
  // that there is one and that it leaves ink.
  for (const char* name : {"NoSuchFamily Qwertz", "VERDANA", "Arial Rounded MT Bold"}) {
    HFONT font = MakeFont(name, -16);
    ASSERT_NE(font, nullptr) << name;
    EXPECT_FALSE(FamilyOf(font).empty()) << name;
    Drawn drawn(font, "Abc", DT_SINGLELINE);
    EXPECT_GT(Ink(drawn.canvas), 0) << name << " draws with " << FamilyOf(font);
    DeleteObject(font);
  }
  HFONT missing = MakeFont("NoSuchFamily Qwertz", -16);
  EXPECT_EQ(FamilyOf(missing), substitute) << "the family's default sans-serif";
  DeleteObject(missing);
  DeleteObject(sans);
  EXPECT_EQ(CreateFontIndirectA(nullptr), nullptr);
}

TEST(Text, IsAntiAliasedAndBoldIsHeavier) {
  HFONT regular = MakeFont("DejaVu Sans", -24);
  HFONT bold = MakeFont("DejaVu Sans", -24, FW_BOLD);
  Drawn thin(regular, "Calibration", DT_SINGLELINE);
  Drawn heavy(bold, "Calibration", DT_SINGLELINE);
  int between = 0;
  // White on black has equal channels, so the lowest byte is enough: 0 is background, 255 a fully
  // covered pixel, and the values between are partly covered edges.
  for (std::uint32_t p : thin.canvas.surface().pixels)
    if ((p & 0xFF) > 0 && (p & 0xFF) < 255) ++between;
  EXPECT_GT(between, 50) << "edge pixels take intermediate values";
  // Multiplying before dividing keeps the integer arithmetic exact enough: regular ink of 1000
  // asks for more than 1150 from the bold text.
  EXPECT_GT(Ink(heavy.canvas), Ink(thin.canvas) * 115 / 100);
  DeleteObject(regular);
  DeleteObject(bold);
}

TEST(DrawText, CentresASingleLine) {
  HFONT font = MakeFont("DejaVu Sans", -27, FW_BOLD);
  Drawn drawn(font, "Point the device", DT_CENTER | DT_VCENTER | DT_SINGLELINE, 500, 120);
  TEXTMETRICA metrics{};
  GetTextMetricsA(drawn.canvas.dc(), &metrics);
  const RECT ink = InkBox(drawn.canvas, RGB(0, 0, 0));
  // Stops on an empty box, whose sides would make the average below meaningless.
  ASSERT_GT(ink.right, ink.left);
  // The text is centred by its advance widths, while the ink begins and ends a little inside them,
  // hence the tolerance of 2 around the middle of 500.
  EXPECT_NEAR((ink.left + ink.right) / 2.0, 250.0, 2.0) << "ink " << ink.left << ".." << ink.right;
  // The cell is centred: the result is the distance from the top to the cell's bottom.
  const int cellTop = (120 - metrics.tmHeight) / 2;
  // With a cell of 32, for example, the top is (120 - 32) / 2 = 44 and the result 76.
  EXPECT_EQ(drawn.result, cellTop + metrics.tmHeight);
  EXPECT_GE(ink.top, cellTop);
  EXPECT_LE(ink.bottom, cellTop + metrics.tmHeight);
  DeleteObject(font);
}

TEST(DrawText, ResultsAndCalculatedRectangles) {
  HFONT font = MakeFont("DejaVu Sans", -16);
  Canvas canvas(300, 200);
  HGDIOBJ previous = SelectObject(canvas.dc(), font);
  TEXTMETRICA metrics{};
  GetTextMetricsA(canvas.dc(), &metrics);
  const LONG line = metrics.tmHeight;
  SIZE extent{};
  GetTextExtentPoint32A(canvas.dc(), "File menu", 9, &extent);
  // 19 characters: nine, a space and nine.
  SIZE twice{};
  GetTextExtentPoint32A(canvas.dc(), "File menu File menu", 19, &twice);
  // Rows: the text, format and rectangle, then the result and the rectangle afterwards
  // (changed by DT_CALCRECT only). h is a line's height, w the width of "File menu".
  const LONG h = line, w = extent.cx;
  const UINT calc = DT_CALCRECT;
  // The first row shows that the result counts from the rectangle's top, not from zero: top 10
  // still gives h. With DT_BOTTOM the cell ends at 100, so the result is 100. In the word break
  // row w + 5 holds one "File menu" but not two, and the space at the break adds nothing to the
  // width. Empty text shrinks the rectangle to its top left corner.
  struct Row {
    const char* text;
    UINT format;
    RECT rect;
    int expected;
    RECT expectedRect;
  } rows[] = {
      {"File menu", DT_SINGLELINE, {10, 10, 300, 200}, h, {10, 10, 300, 200}},
      {"File menu", DT_SINGLELINE | DT_BOTTOM, {0, 0, 300, 100}, 100, {0, 0, 300, 100}},
      {"File menu", calc | DT_SINGLELINE, {5, 5, 300, 200}, h, {5, 5, 5 + w, 5 + h}},
      {"&File menu", calc, {0, 0, 300, 200}, h, {0, 0, w, h}},  // the prefix taken out
      {"File menu\r\nFile", calc, {0, 0, 300, 200}, 2 * h, {0, 0, w, 2 * h}},
      {"File menu File menu", calc | DT_WORDBREAK, {0, 0, w + 5, 200}, 2 * h, {0, 0, w, 2 * h}},
      {"File menu File menu", calc, {0, 0, 20, 200}, h, {0, 0, twice.cx, h}},  // no break
      {"", calc, {7, 7, 50, 50}, 0, {7, 7, 7, 7}},
  };
  for (const Row& row : rows) {
    // DT_CALCRECT writes into the rectangle, so each row is drawn with a copy and the row keeps
    // its input.
    RECT rect = row.rect;
    EXPECT_EQ(DrawTextA(canvas.dc(), row.text, -1, &rect, row.format), row.expected)
        << '"' << row.text << "\" format " << row.format;
    // RECT has no comparison of its own; as vectors the four sides are compared at once and
    // printed on failure.
    EXPECT_EQ((std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom}),
              (std::vector<LONG>{row.expectedRect.left, row.expectedRect.top,
                                 row.expectedRect.right, row.expectedRect.bottom}))
        << '"' << row.text << "\" format " << row.format;
  }
  RECT rect = {0, 0, 300, 200};
  EXPECT_EQ(DrawTextA(canvas.dc(), "File menu", 4, &rect, DT_CALCRECT), line);
  SIZE four{};
  GetTextExtentPoint32A(canvas.dc(), "File", 4, &four);
  EXPECT_EQ(rect.right, four.cx) << "count limits the text";
  // Missing text, a missing rectangle and a missing device context each give 0.
  EXPECT_EQ(DrawTextA(canvas.dc(), nullptr, -1, &rect, 0), 0);
  EXPECT_EQ(DrawTextA(canvas.dc(), "x", -1, nullptr, 0), 0);
  EXPECT_EQ(DrawTextA(nullptr, "x", -1, &rect, 0), 0);
  SelectObject(canvas.dc(), previous);
  DeleteObject(font);
}

TEST(DrawText, PrefixesUnderlineUnlessTurnedOff) {
  HFONT font = MakeFont("DejaVu Sans", -16);
  Drawn plain(font, "_", DT_SINGLELINE | DT_NOPREFIX);  // where an underline would go
  Drawn underlined(font, "&n", DT_SINGLELINE);
  Drawn letter(font, "n", DT_SINGLELINE);
  Drawn kept(font, "&n", DT_SINGLELINE | DT_NOPREFIX);
  Drawn doubled(font, "&&", DT_SINGLELINE);
  Drawn ampersand(font, "&", DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_GT(Ink(underlined.canvas), Ink(letter.canvas)) << "n and its underline";
  // The n stands on the baseline and its underline lies below it, so the underlined box must reach
  // further down. The background 0 is black.
  EXPECT_GT(InkBox(underlined.canvas, 0).bottom, InkBox(letter.canvas, 0).bottom);
  EXPECT_GT(Ink(kept.canvas), Ink(letter.canvas)) << "& drawn as a character";
  // A doubled prefix character becomes one plain ampersand. Comparing all pixels also proves that
  // it has the same place and no underline.
  EXPECT_EQ(doubled.canvas.surface().pixels, ampersand.canvas.surface().pixels);
  DeleteObject(font);
}

TEST(DrawText, ClipsToItsRectangleAndFillsWhenOpaque) {
  HFONT font = MakeFont("DejaVu Sans", -20);
  // Black canvas, blue text background and white text keep untouched pixels, the filled cell and
  // the letters apart.
  Canvas canvas(200, 40, RGB(0, 0, 0));
  HGDIOBJ previous = SelectObject(canvas.dc(), font);
  SetTextColor(canvas.dc(), RGB(255, 255, 255));
  SetBkColor(canvas.dc(), RGB(0, 0, 255));
  RECT narrow = {0, 0, 30, 40};
  DrawTextA(canvas.dc(), "Wide text here", -1, &narrow, DT_SINGLELINE);  // OPAQUE: the default
  // The right side is exclusive, so at most 30 means that nothing changed from column 30 on,
  // neither letters nor fill.
  EXPECT_LE(InkBox(canvas, RGB(0, 0, 0)).right, 30);
  EXPECT_EQ(canvas.At(1, 1), RGB(0, 0, 255)) << "the cell filled with the background colour";
  RECT free = {0, 0, 30, 40};
  SetBkMode(canvas.dc(), TRANSPARENT);
  // The first drawing stopped at column 30, so ink beyond column 60 can only come from this one,
  // which DT_NOCLIP lets run past the same rectangle.
  DrawTextA(canvas.dc(), "Wide text here", -1, &free, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(InkBox(canvas, RGB(0, 0, 0)).right, 60);
  SelectObject(canvas.dc(), previous);
  DeleteObject(font);
}

TEST(TextLayout, BreaksLinesBetweenWords) {
  using platform::gdi::BreakLines;
  // Each character is one unit wide, so the widths in the rows are character counts and no font is
  // involved.
  const auto measure = [](std::string_view text) { return static_cast<int>(text.size()); };
  // "aa bb" is exactly 5 wide and stays together at 5, but not at 4. Spaces at a break belong to
  // neither line, and a word wider than the limit stays whole. Line breaks in the text count
  // without DT_WORDBREAK too, unless DT_SINGLELINE keeps them as characters. Empty text still
  // gives one empty line.
  struct Row {
    const char* text;
    UINT format;
    int width;
    std::vector<std::string> expected;
  } rows[] = {
      {"aa bb cc", DT_WORDBREAK, 5, {"aa bb", "cc"}},
      {"aa bb cc", DT_WORDBREAK, 4, {"aa", "bb", "cc"}},
      {"aa   bb", DT_WORDBREAK, 3, {"aa", "bb"}},
      {"toolongword x", DT_WORDBREAK, 4, {"toolongword", "x"}},
      {"one\r\ntwo\nthree", 0, 100, {"one", "two", "three"}},
      {"one\r\ntwo", DT_SINGLELINE, 100, {"one\r\ntwo"}},
      {"a\n\nb", DT_WORDBREAK, 100, {"a", "", "b"}},
      {"", 0, 10, {""}},
  };
  for (const Row& row : rows) {
    std::vector<std::string> lines;
    const std::string_view text = row.text;
    // A line is a pair of offsets into the text, the end exclusive.
    for (const auto& line : BreakLines(text, row.format, row.width, measure))
      lines.emplace_back(text.substr(line.begin, line.end - line.begin));
    EXPECT_EQ(lines, row.expected) << '"' << row.text << "\" in " << row.width;
  }
  // The single prefixes disappear and mark the character after them: F at 0 and E at 7 of the
  // resolved text. The doubled one leaves an ampersand at 5, and the last one, with nothing after
  // it, is dropped.
  const auto resolved = platform::gdi::ResolvePrefixes("&File && &Edit&");
  EXPECT_EQ(resolved.text, "File & Edit");
  EXPECT_EQ(resolved.underlined, (std::vector<std::size_t>{0, 7}));
}

// The calibration window's instruction, as it paints it on a 1024 × 768 screen; the
// picture is left in the build folder to look at.
TEST(DrawText, CalibrationInstructionPicture) {
  Canvas screen(1024, 768, RGB(30, 30, 167));
  LOGFONTA description{};
  // At 96 pixels per inch this is 24 * 96 / 84 = 27.43, rounded to 27. The minus sign makes it a
  // character height.
  description.lfHeight = -MulDiv(24, GetDeviceCaps(screen.dc(), LOGPIXELSY), 84);
  description.lfWeight = FW_BOLD;
  description.lfPitchAndFamily = 0x20;
  std::strcpy(description.lfFaceName, "VERDANA");
  ASSERT_EQ(description.lfHeight, -27);
  HFONT font = CreateFontIndirectA(&description);
  SetBkMode(screen.dc(), TRANSPARENT);
  HGDIOBJ previous = SelectObject(screen.dc(), font);
  SetTextColor(screen.dc(), RGB(220, 220, 220));
  RECT client = {0, 0, 1024, 768};
  const char* text =
      "Point the device to the upper left corner, press and hold down the center \"OK\" button";
  EXPECT_GT(DrawTextA(screen.dc(), text, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE), 0);
  SelectObject(screen.dc(), previous);
  DeleteObject(font);

  const RECT ink = InkBox(screen, RGB(30, 30, 167));
  // The middle of the screen is 384, so all ink has to lie between rows 354 and 414, which leaves
  // room for one line only.
  EXPECT_GT(ink.top, 768 / 2 - 30);
  EXPECT_LT(ink.bottom, 768 / 2 + 30);
  // 220 is 0xDC: at least one pixel must be fully covered and so carry the exact text colour, not
  // a blend with the background.
  EXPECT_NE(std::find(screen.surface().pixels.begin(), screen.surface().pixels.end(), 0xDCDCDCu),
            screen.surface().pixels.end());
  const auto folder = std::filesystem::path(OZMIRA_BINARY_DIR) / "pictures";
  // Succeeds quietly if the folder exists already, so the test can be repeated in the same build
  // folder.
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(WritePng((folder / "calibration_instruction.png").string(), 1024, 768,
                       screen.surface().pixels));
}

}  // namespace
}  // namespace ozmira::test
