// Raster operations: truth tables, the fast paths, depth conversions, the transparent
// picture drawn with a mask, and clipping.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>

#include "calibration/Pictures.h"
#include "platform/posix/gdi/gdi.h"
#include "platform/posix/gdi/raster.h"
#include "platform/testing.h"
#include "tests/support/GdiCanvas.h"

namespace ozmira::test {
namespace {

// All 24 colour bits set, and in kBlack none, so one pixel of either colour stands for a single
// truth value in every channel.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// For failure messages. The digits run blue, green, red, as COLORREF keeps red in its low byte:
// pure red prints as 0000FF.
std::string Hex(const std::vector<COLORREF>& pixels) {
  std::string text;
  char item[16];
  for (COLORREF p : pixels) {
    std::snprintf(item, sizeof item, " %06X", static_cast<unsigned>(p));
    text += item;
  }
  return text;
}

// The expected result for one bit of pattern, source and destination.
struct TruthRow {
  const char* name;
  DWORD rop;
  std::function<bool(bool p, bool s, bool d)> expected;
};

// Every (P, S, D) combination through BitBlt: S and D vary across four pixels, P is the
// selected brush, black or white; on monochrome and on colour bitmaps alike.
TEST(RasterOperation, TruthTablesOverAllInputs) {
  // The third byte of a code is its truth table, with the bit for P, S, D at index 4P + 2S + D.
  // DSna has 0x22, bits 1 and 5, which are the two cases with D set and S clear. PSDPxax, 0xB8,
  // keeps D where S is 1 and takes P where S is 0.
  const TruthRow rows[] = {
      {"SRCCOPY", SRCCOPY, [](bool, bool s, bool) { return s; }},
      {"SRCAND", SRCAND, [](bool, bool s, bool d) { return s && d; }},
      {"SRCPAINT", SRCPAINT, [](bool, bool s, bool d) { return s || d; }},
      {"SRCINVERT", SRCINVERT, [](bool, bool s, bool d) { return s != d; }},
      {"DSna", 0x00220326, [](bool, bool s, bool d) { return d && !s; }},
      {"SRCERASE", SRCERASE, [](bool, bool s, bool d) { return s && !d; }},
      {"NOTSRCCOPY", NOTSRCCOPY, [](bool, bool s, bool) { return !s; }},
      {"NOTSRCERASE", NOTSRCERASE, [](bool, bool s, bool d) { return !(s || d); }},
      {"MERGECOPY", MERGECOPY, [](bool p, bool s, bool) { return p && s; }},
      {"MERGEPAINT", MERGEPAINT, [](bool, bool s, bool d) { return !s || d; }},
      {"PATCOPY", PATCOPY, [](bool p, bool, bool) { return p; }},
      {"PATPAINT", PATPAINT, [](bool p, bool s, bool d) { return p || !s || d; }},
      {"PATINVERT", PATINVERT, [](bool p, bool, bool d) { return p != d; }},
      {"DSTINVERT", DSTINVERT, [](bool, bool, bool d) { return !d; }},
      {"BLACKNESS", BLACKNESS, [](bool, bool, bool) { return false; }},
      {"WHITENESS", WHITENESS, [](bool, bool, bool) { return true; }},
      {"PSDPxax", 0x00B8074A, [](bool p, bool s, bool d) { return ((d != p) && s) != p; }},
  };
  // Both arrays must list the pixels in the order in which the two pictures below are filled.
  const bool sourceBits[] = {false, false, true, true};
  const bool destinationBits[] = {false, true, false, true};
  for (const TruthRow& row : rows)
    for (bool monochrome : {true, false})
      for (bool p : {false, true}) {
        const auto colour = [](bool bit) { return bit ? kWhite : kBlack; };
        // New pictures for each case, because the blit overwrites the destination and the next
        // case needs its starting pixels again.
        Picture source(4, {colour(false), colour(false), colour(true), colour(true)}, monochrome);
        Picture destination(4, {colour(false), colour(true), colour(false), colour(true)},
                            monochrome);
        HGDIOBJ brush =
            SelectObject(destination.dc(), GetStockObject(p ? WHITE_BRUSH : BLACK_BRUSH));
        ASSERT_TRUE(BitBlt(destination.dc(), 0, 0, 4, 1, source.dc(), 0, 0, row.rop));
        // The context gets its earlier brush back before the picture goes away.
        SelectObject(destination.dc(), brush);
        std::vector<COLORREF> expected;
        for (int i = 0; i < 4; ++i)
          expected.push_back(colour(row.expected(p, sourceBits[i], destinationBits[i])));
        EXPECT_EQ(destination.Pixels(), expected)
            << row.name << (monochrome ? " monochrome" : " colour") << " P=" << p
            << " S=0011 D=0101: expected" << Hex(expected) << ", got" << Hex(destination.Pixels());
      }
}

// The plain loops chosen for common tables must agree with the table itself.
TEST(RasterOperation, EveryTableAgreesWithItsTruthTable) {
  using namespace platform::gdi;
  // A fixed seed gives the same pixels on each run, so a failure can be repeated.
  std::mt19937 random(7);
  std::vector<Pixel> source(64), before(64);
  // Random values have 32 bits; the mask keeps those that belong to a pixel.
  for (Pixel& p : source) p = random() & kPixelMask;
  for (Pixel& p : before) p = random() & kPixelMask;
  const Pixel pattern = 0x5A3CC3;
  // An int, since an 8-bit counter would wrap to 0 after 255 and the loop would not end.
  for (int table = 0; table < 256; ++table) {
    const auto t = static_cast<std::uint8_t>(table);
    // The operation writes over its destination, while the reference still needs the old values in
    // `before`.
    std::vector<Pixel> destination = before;
    // The function chosen for a table also receives the table, so a general loop can serve tables
    // that have no loop of their own.
    RowOperationFor(t)(t, pattern, source.data(), destination.data(), destination.size());
    for (std::size_t i = 0; i < destination.size(); ++i)
      ASSERT_EQ(destination[i], ApplyTable(t, pattern, source[i], before[i]))
          << "table " << table << " pixel " << i;
  }
}

// Colour pixels combine bit by bit, the same in COLORREF order as in the surface's.
TEST(RasterOperation, ColourBlitsCombineKnownPixels) {
  const COLORREF s0 = RGB(0x12, 0x34, 0x56), s1 = RGB(0xF0, 0x0F, 0xAA);
  const COLORREF d0 = RGB(0x0F, 0xF0, 0x55), d1 = RGB(0x81, 0x42, 0x24);
  struct Row {
    const char* name;
    DWORD rop;
    // Worked out on COLORREF values directly. For red in the first pixel, SRCAND gives 0x12 & 0x0F
    // = 0x02 and DSna gives 0x0F & ~0x12 = 0x0D.
    std::vector<COLORREF> expected;
  } rows[] = {
      {"SRCCOPY", SRCCOPY, {s0, s1}},
      {"SRCAND", SRCAND, {s0 & d0, s1 & d1}},
      {"SRCPAINT", SRCPAINT, {s0 | d0, s1 | d1}},
      {"DSna", 0x00220326, {d0 & ~s0 & 0xFFFFFF, d1 & ~s1 & 0xFFFFFF}},
  };
  for (const Row& row : rows) {
    Picture source(2, {s0, s1}, false);
    Picture destination(2, {d0, d1}, false);
    // Distinctive colours on both sides, so that a conversion wrongly applied between equal depths
    // would change the result.
    SetBkColor(source.dc(), RGB(1, 2, 3));  // colours matter only across depths
    SetTextColor(destination.dc(), RGB(4, 5, 6));
    ASSERT_TRUE(BitBlt(destination.dc(), 0, 0, 2, 1, source.dc(), 0, 0, row.rop));
    EXPECT_EQ(destination.Pixels(), row.expected)
        << row.name << ": expected" << Hex(row.expected) << ", got" << Hex(destination.Pixels());
  }
}

// A pixel equal to the source context's background colour becomes white and any other black. The
// match is exact: blue 129 is one step from navy and comes out black.
TEST(RasterOperation, ColourToMonochromeMarksTheSourceBackground) {
  const COLORREF navy = RGB(0, 0, 128), orange = RGB(255, 140, 0);
  Picture source(4, {navy, orange, RGB(0, 0, 129), kWhite}, false);
  Picture mask(4, {0, 0, 0, 0}, true);
  SetBkColor(source.dc(), navy);
  // Had this colour been used, the second pixel would be white in place of the first.
  SetBkColor(mask.dc(), orange);  // the destination's colours play no part
  SetTextColor(mask.dc(), navy);
  ASSERT_TRUE(BitBlt(mask.dc(), 0, 0, 4, 1, source.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(mask.Pixels(), (std::vector<COLORREF>{kWhite, kBlack, kBlack, kBlack}));
}

// White bits become the destination's background colour and black bits its text colour. In both
// directions it is the colour side's context that counts, here the destination.
TEST(RasterOperation, MonochromeToColourTakesTheDestinationColours) {
  Picture source(3, {kWhite, kBlack, kWhite}, true);
  Picture destination(3, {0, 0, 0}, false);
  SetBkColor(destination.dc(), RGB(10, 20, 30));
  SetTextColor(destination.dc(), RGB(200, 100, 50));
  SetBkColor(source.dc(), RGB(1, 1, 1));  // the source's colours play no part
  SetTextColor(source.dc(), RGB(2, 2, 2));
  ASSERT_TRUE(BitBlt(destination.dc(), 0, 0, 3, 1, source.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(destination.Pixels(),
            (std::vector<COLORREF>{RGB(10, 20, 30), RGB(200, 100, 50), RGB(10, 20, 30)}));
}

// A picture drawn over a background through a mask made from its key colour, in the
// calibration window's steps: the key colour never reaches the destination.
TEST(RasterOperation, TransparentPictureLeavesTheKeyColourOut) {
  const COLORREF navy = RGB(0, 0, 128), orange = RGB(255, 140, 0), dark = RGB(90, 40, 0);
  const COLORREF blue = RGB(30, 30, 167);
  // The bitmap passes through several contexts in turn, so it is made apart from them and deleted
  // at the end of the test.
  HBITMAP pictureBitmap = CreateBitmap(3, 2, 1, 32, nullptr);
  {
    // The scope ends this context's hold on the bitmap before the probe selects it; a bitmap
    // belongs in one memory context at a time.
    Picture drawn(pictureBitmap, /*own=*/false);
    // Row by row, three to a row: dark is index 3 and lands at (0, 1).
    const COLORREF pixels[] = {navy, orange, navy, dark, navy, kWhite};
    for (int i = 0; i < 6; ++i) ozmira::testing::DrawPixel(drawn.dc(), i % 3, i / 3, pixels[i]);
  }

  // The key is the picture's top-left pixel, read through a memory context.
  HDC probe = CreateCompatibleDC(nullptr);
  HGDIOBJ probePrevious = SelectObject(probe, pictureBitmap);
  // The key must be read before the mask is made, because that step blackens the key pixels, this
  // one included.
  const COLORREF key = GetPixel(probe, 0, 0);
  // Deselected before the context is deleted, leaving the bitmap free for the next one.
  SelectObject(probe, probePrevious);
  DeleteDC(probe);
  ASSERT_EQ(key, navy);
  // Besides returning the mask, this changes the picture: key pixels turn black there and white in
  // the mask, as the two checks below show.
  HBITMAP maskBitmap = MakeTransparentMask(pictureBitmap, key);

  {
    Picture mask(maskBitmap, false), picture(pictureBitmap, false);
    EXPECT_EQ(mask.Pixels(),
              (std::vector<COLORREF>{kWhite, kBlack, kWhite, kBlack, kWhite, kBlack}));
    EXPECT_EQ(picture.Pixels(),
              (std::vector<COLORREF>{kBlack, orange, kBlack, dark, kBlack, kWhite}));
  }

  // The paint, whose context still has its default colours for the mask.
  Canvas canvas(5, 4, blue);
  // Where the mask is white the picture is black, and the blue stays; where the mask is black the
  // picture's own colour replaces it. White in the picture is drawn like any other colour.
  DrawTransparent(canvas.dc(), maskBitmap, pictureBitmap, 1, 1);
  std::vector<COLORREF> inside;
  // The 3 × 2 picture was drawn at (1, 1), so it covers columns 1 to 3 of rows 1 and 2.
  for (int y = 1; y < 3; ++y)
    for (int x = 1; x < 4; ++x) inside.push_back(canvas.At(x, y));
  EXPECT_EQ(inside, (std::vector<COLORREF>{blue, orange, blue, dark, blue, kWhite}));
  for (int x = 0; x < 5; ++x) EXPECT_EQ(canvas.At(x, 0), blue);
  EXPECT_TRUE(DeleteObject(maskBitmap));
  EXPECT_TRUE(DeleteObject(pictureBitmap));
}

TEST(RasterOperation, BlitsStayInsideSurfacesAndClip) {
  const COLORREF red = RGB(200, 0, 0), green = RGB(0, 200, 0);
  // Two pixels wide and, with four pixels given, two rows high.
  Picture source(2, {red, red, red, red}, false);

  // Half outside the destination, and reading past the source's right edge.
  Canvas edge(3, 3, green);
  // The rectangle starts one row above the canvas, so (2, 0) takes source pixel (0, 1). Columns 3
  // and 4 fall off the right edge. The call still succeeds with the part that fits.
  ASSERT_TRUE(BitBlt(edge.dc(), 2, -1, 3, 3, source.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(edge.At(2, 0), red);
  EXPECT_EQ(edge.At(2, 1), green);  // source row 2 does not exist
  EXPECT_EQ(edge.At(1, 0), green);
  EXPECT_EQ(edge.At(3, 0), CLR_INVALID);

  // Through a clip region of two rectangles.
  Canvas clipped(4, 1, green);
  HRGN region = CreateRectRgn(0, 0, 1, 1);
  HRGN right = CreateRectRgn(3, 0, 4, 1);
  // The region is both target and operand. The result holds pixels 0 and 3 and leaves a gap at 1
  // and 2, which a clip reduced to its bounding box would fill.
  CombineRgn(region, region, right, RGN_OR);
  platform::SetSurfaceDCClip(clipped.dc(), region);
  DeleteObject(right);
  DeleteObject(region);  // the context keeps its own copy
  HBRUSH brush = CreateSolidBrush(red);
  RECT all = {0, 0, 4, 1};
  FillRect(clipped.dc(), &all, brush);
  EXPECT_EQ(clipped.At(1, 0), CLR_INVALID);  // outside the clip
  // Reading obeys the clip as well, so it is lifted before the pixels are compared.
  platform::SetSurfaceDCClip(clipped.dc(), nullptr);
  EXPECT_EQ((std::vector<COLORREF>{clipped.At(0, 0), clipped.At(1, 0), clipped.At(2, 0),
                                   clipped.At(3, 0)}),
            (std::vector<COLORREF>{red, green, green, red}));
  DeleteObject(brush);
}

// Pixel 2 must be 3 ^ 2 = 1, from the old value of pixel 1. A plain loop from the left would
// already have stored 3 there and would get 3 ^ 3 = 0.
TEST(RasterOperation, OverlappingBlitWithinOneSurfaceReadsTheOldPixels) {
  Picture strip(5, {RGB(1, 0, 0), RGB(2, 0, 0), RGB(3, 0, 0), RGB(4, 0, 0), RGB(5, 0, 0)}, false);
  ASSERT_TRUE(BitBlt(strip.dc(), 1, 0, 4, 1, strip.dc(), 0, 0, SRCINVERT));
  EXPECT_EQ(strip.Pixels(), (std::vector<COLORREF>{RGB(1, 0, 0), RGB(3, 0, 0), RGB(1, 0, 0),
                                                   RGB(7, 0, 0), RGB(1, 0, 0)}));
}

TEST(RasterOperation, RefusesWhatItCannotDo) {
  Canvas canvas(2, 2);
  // SRCCOPY needs a source. WHITENESS, further down, does not depend on one and so accepts null.
  EXPECT_FALSE(BitBlt(canvas.dc(), 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
  // A negative width is refused and not taken as a mirrored blit.
  EXPECT_FALSE(BitBlt(canvas.dc(), 0, 0, -1, 1, canvas.dc(), 0, 0, SRCCOPY));
  EXPECT_FALSE(BitBlt(nullptr, 0, 0, 1, 1, canvas.dc(), 0, 0, SRCCOPY));
  EXPECT_TRUE(BitBlt(canvas.dc(), 0, 0, 1, 1, nullptr, 0, 0, WHITENESS));
  EXPECT_EQ(canvas.At(0, 0), kWhite);
}

}  // namespace
}  // namespace ozmira::test
