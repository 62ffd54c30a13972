// Device contexts and bitmaps: defaults, selection, device-dependent and
// device-independent bitmaps, and the refusal of malformed ones.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/posix/gdi/gdi.h"
#include "tests/support/GdiCanvas.h"

namespace ozmira::test {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A positive height means that the bottom row comes first, a negative one the top row. With 0
// colours a bitmap of up to 8 bits has a full table: 2 entries at 1 bit, 256 at 8.
BITMAPINFOHEADER Header(LONG width, LONG height, WORD bits, DWORD colours = 0) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = bits;
  header.biCompression = BI_RGB;
  header.biClrUsed = colours;
  return header;
}

// Works on a copy, so a valid header can be spoiled in one field inside a table row. The value
// must have exactly the field's type, hence WORD{2} and DWORD{12} at the calls.
template <class T>
BITMAPINFOHEADER Changed(BITMAPINFOHEADER header, T BITMAPINFOHEADER::*field, T value) {
  header.*field = value;
  return header;
}

// A packed bitmap: header, colour table, rows.
struct PackedBitmap {
  std::vector<unsigned char> bytes;
  // Offset of the first row, behind header and colour table; CreateDIBitmap needs the rows as a
  // separate pointer.
  std::size_t rowsAt = 0;
  // Points into bytes, so it holds only while the vector is unchanged.
  const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(bytes.data()); }
};

PackedBitmap Packed(const BITMAPINFOHEADER& header, const std::vector<RGBQUAD>& table,
                    const std::vector<unsigned char>& rows) {
  PackedBitmap packed;
  // A table entry takes 4 bytes: with 3 colours the rows start at 40 + 12 = 52.
  packed.rowsAt = sizeof header + 4 * table.size();
  packed.bytes.resize(packed.rowsAt);
  std::memcpy(packed.bytes.data(), &header, sizeof header);
  // An empty vector may give a null pointer, which memcpy must not be handed even for 0 bytes.
  if (!table.empty())
    std::memcpy(packed.bytes.data() + sizeof header, table.data(), 4 * table.size());
  packed.bytes.insert(packed.bytes.end(), rows.begin(), rows.end());
  return packed;
}

// The bitmap made from the packed bytes, which CreateDIBitmap must make alike.
HBITMAP FromPacked(HDC dc, const PackedBitmap& packed) {
  // Makes the same bitmap in two ways, from separate pointers and from the single packed block,
  // and checks that both succeed with equal pixels or both fail. The caller gets the packed one
  // and has to delete it.
  HBITMAP viaCall =
      CreateDIBitmap(dc, &packed.info()->bmiHeader, CBM_INIT, packed.bytes.data() + packed.rowsAt,
                     packed.info(), DIB_RGB_COLORS);
  HBITMAP viaPacked =
      platform::CreateDIBitmapFromPacked(dc, packed.bytes.data(), packed.bytes.size());
  EXPECT_EQ(viaCall != nullptr, viaPacked != nullptr);
  // The first Picture deletes its bitmap, while the false keeps the second from doing so, as that
  // bitmap is still to be returned.
  if (viaCall && viaPacked)
    EXPECT_EQ(Picture(viaCall).Pixels(), Picture(viaPacked, false).Pixels());
  else
    DeleteObject(viaCall);
  return viaPacked;
}

// Three pixels a row, 24 bits each, rows padded to 12 bytes; the bottom row comes first.
TEST(DeviceIndependentBitmap, BottomUpRowsReadBackTopRowFirst) {
  // The canvas only lends its device context, whose depth the new bitmaps take.
  Canvas screen(1, 1);
  const std::vector<unsigned char> rows = {// bottom row: blue, green, red (bytes B, G, R)
                                           255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0,
                                           // top row: white, black, RGB(0x12, 0x34, 0x56)
                                           255, 255, 255, 0, 0, 0, 0x56, 0x34, 0x12, 0, 0, 0};
  Picture bottomUp(FromPacked(screen.dc(), Packed(Header(3, 2, 24), {}, rows)));
  EXPECT_EQ(bottomUp.Pixels(),
            (std::vector<COLORREF>{kWhite, kBlack, RGB(0x12, 0x34, 0x56), RGB(0, 0, 255),
                                   RGB(0, 255, 0), RGB(255, 0, 0)}));
  // The same bytes with a negative height: the first row is now the top one, so the two halves of
  // the result change places.
  Picture topDown(FromPacked(screen.dc(), Packed(Header(3, -2, 24), {}, rows)));
  EXPECT_EQ(topDown.Pixels(), (std::vector<COLORREF>{RGB(0, 0, 255), RGB(0, 255, 0), RGB(255, 0, 0),
                                                     kWhite, kBlack, RGB(0x12, 0x34, 0x56)}));
  BITMAP size{};
  ASSERT_EQ(GetObjectA(bottomUp.bitmap(), sizeof size, &size), static_cast<int>(sizeof size));
  EXPECT_EQ(size.bmWidth, 3);
  EXPECT_EQ(size.bmHeight, 2);
  EXPECT_EQ(size.bmBitsPixel, 32);  // the screen's depth
}

TEST(DeviceIndependentBitmap, PalettedAndThirtyTwoBitRows) {
  Canvas screen(1, 1);
  // An RGBQUAD holds blue, green, red and a reserved byte, so {0, 0, 255, 0} is red.
  const RGBQUAD red = {0, 0, 255, 0}, teal = {128, 128, 0, 0}, grey = {90, 90, 90, 0};
  // Pixels are read from the high bits down: 0b101 gives the indices 1, 0, 1, and the bytes 0x21,
  // 0x30 give 2, 1, 3, of which 3 lies beyond the three colours. At 32 bits the fourth byte, 99
  // here, has no effect. At 24 bits the table is unused but must still be stepped over.
  struct Row {
    const char* name;
    PackedBitmap packed;
    std::vector<COLORREF> expected;
  } rows[] = {
      {"1 bit",
       Packed(Header(3, 1, 1), {red, teal}, {0b10100000, 0, 0, 0}),
       {RGB(0, 128, 128), RGB(255, 0, 0), RGB(0, 128, 128)}},
      {"4 bits, 3 colours used",
       Packed(Header(3, 1, 4, 3), {red, teal, grey}, {0x21, 0x30, 0, 0}),
       {RGB(90, 90, 90), RGB(0, 128, 128), kBlack /* index past the table */}},
      {"8 bits",
       Packed(Header(2, 1, 8), std::vector<RGBQUAD>(256, grey), {7, 200, 0, 0}),
       {RGB(90, 90, 90), RGB(90, 90, 90)}},
      {"32 bits",
       Packed(Header(2, 1, 32), {}, {1, 2, 3, 99, 0x56, 0x34, 0x12, 0}),
       {RGB(3, 2, 1), RGB(0x12, 0x34, 0x56)}},
      {"24 bits with a table to skip",
       Packed(Header(1, 1, 24, 2), {grey, grey}, {9, 8, 7, 0}),
       {RGB(7, 8, 9)}},
  };
  for (const Row& row : rows) {
    HBITMAP bitmap = FromPacked(screen.dc(), row.packed);
    ASSERT_NE(bitmap, nullptr) << row.name;
    EXPECT_EQ(Picture(bitmap).Pixels(), row.expected) << row.name;
  }
}

// The new bitmap takes its depth from the context and not from its header: a fresh memory context
// holds a monochrome bitmap, so 24-bit data is reduced to 1 bit.
TEST(DeviceIndependentBitmap, FreshMemoryContextGivesMonochrome) {
  HDC memory = CreateCompatibleDC(nullptr);
  // Light grey, dark grey, red and green, in the order blue, green, red. Pure red and pure green
  // have the same plain average, 85, so their different outcome requires weighted channels.
  const std::vector<unsigned char> rows = {240, 240, 240, 10, 10, 10, 0, 0, 255, 0, 255, 0};
  HBITMAP bitmap = FromPacked(memory, Packed(Header(4, 1, 24), {}, rows));
  // The bitmap was never selected into the context and outlives it.
  DeleteDC(memory);
  BITMAP size{};
  GetObjectA(bitmap, sizeof size, &size);
  EXPECT_EQ(size.bmBitsPixel, 1);
  // Nearer white stays white: light grey and green; dark grey and red turn black.
  EXPECT_EQ(Picture(bitmap).Pixels(), (std::vector<COLORREF>{kWhite, kBlack, kBlack, kWhite}));
}

// Each header departs from an accepted form, and FromPacked checks that both ways of making a
// bitmap refuse it.
TEST(DeviceIndependentBitmap, MalformedHeadersAreRefused) {
  Canvas screen(1, 1);
  // 64 bytes are more than the 16 that a 2 by 2 bitmap of 24 bits needs, so headers of that size
  // are not refused merely for want of data.
  const std::vector<unsigned char> row(64, 0);
  struct Row {
    const char* name;
    BITMAPINFOHEADER header;
  } rows[] = {
      {"header size 12", Changed(Header(2, 2, 24), &BITMAPINFOHEADER::biSize, DWORD{12})},
      {"two planes", Changed(Header(2, 2, 24), &BITMAPINFOHEADER::biPlanes, WORD{2})},
      {"16 bits per pixel", Header(2, 2, 16)},
      {"run-length compressed",
       Changed(Header(2, 2, 8), &BITMAPINFOHEADER::biCompression, DWORD{1})},
      {"bit fields",
       Changed(Header(2, 2, 32), &BITMAPINFOHEADER::biCompression, DWORD{BI_BITFIELDS})},
      {"width 0", Header(0, 2, 24)},
      {"negative width", Header(-2, 2, 24)},
      {"height 0", Header(2, 0, 24)},
      {"too wide", Header(16385, 1, 24)},
      {"too large an area", Header(16384, 16384, 1)},
      {"17 colours at 4 bits", Header(2, 2, 4, 17)},
  };
  for (const Row& r : rows) {
    const auto packed = Packed(r.header, std::vector<RGBQUAD>(16), row);
    EXPECT_EQ(FromPacked(screen.dc(), packed), nullptr) << r.name;
  }
}

// Tries sizes just below each boundary: nothing at all, a header of 39 bytes instead of 40, and 63
// of the 64 bytes that header and two rows of 12 take up.
TEST(DeviceIndependentBitmap, PackedDataMustHoldTableAndRows) {
  Canvas screen(1, 1);
  const auto whole = Packed(Header(3, 2, 24), {}, std::vector<unsigned char>(24, 7)).bytes;
  for (std::size_t size : {std::size_t{0}, std::size_t{39}, whole.size() - 1})
    EXPECT_EQ(platform::CreateDIBitmapFromPacked(screen.dc(), whole.data(), size), nullptr)
        << size << " bytes";
  const auto paletted = Packed(Header(2, 1, 8), std::vector<RGBQUAD>(256), {0, 0, 0, 0}).bytes;
  // The full table of an 8-bit bitmap is 256 * 4 = 1024 bytes, so this size ends one byte before
  // the table does.
  EXPECT_EQ(platform::CreateDIBitmapFromPacked(screen.dc(), paletted.data(), 40 + 1023), nullptr);
  // The exact size is accepted, which shows that the refusals above are due to the missing bytes.
  HBITMAP fits = platform::CreateDIBitmapFromPacked(screen.dc(), whole.data(), whole.size());
  EXPECT_NE(fits, nullptr);
  DeleteObject(fits);
  EXPECT_EQ(platform::CreateDIBitmapFromPacked(screen.dc(), nullptr, 100), nullptr);
}

TEST(DeviceIndependentBitmap, WithoutInitTheBitmapIsBlackAndOfTheHeadersSize) {
  Canvas screen(1, 1);
  const auto header = Header(5, -3, 8);
  // Without CBM_INIT only the header's size is used, so bits and colour information may be null.
  // The height of -3 gives 3 rows.
  HBITMAP bitmap = CreateDIBitmap(screen.dc(), &header, 0, nullptr, nullptr, DIB_RGB_COLORS);
  BITMAP size{};
  GetObjectA(bitmap, sizeof size, &size);
  EXPECT_EQ(size.bmWidth, 5);
  EXPECT_EQ(size.bmHeight, 3);
  EXPECT_EQ(Picture(bitmap).Pixels(), std::vector<COLORREF>(15, kBlack));
  // With CBM_INIT the same null pointers are an error, because there is nothing to fill the bitmap
  // from.
  EXPECT_EQ(CreateDIBitmap(screen.dc(), &header, CBM_INIT, nullptr, nullptr, DIB_RGB_COLORS),
            nullptr);
}

TEST(DeviceDependentBitmap, CreateBitmapTakesPaddedRows) {
  // Monochrome rows are padded to 16 bits; the leftmost pixel is the top bit.
  const unsigned char mono[] = {0b10110000, 0, 0b01000000, 0};
  Picture picture(CreateBitmap(4, 2, 1, 1, mono));
  EXPECT_EQ(picture.Pixels(), (std::vector<COLORREF>{kWhite, kBlack, kWhite, kWhite, kBlack, kWhite,
                                                     kBlack, kBlack}));
  const unsigned char colour[] = {0x56, 0x34, 0x12, 0, 1, 2, 3, 0};
  Picture colourPicture(CreateBitmap(2, 1, 1, 32, colour));
  EXPECT_EQ(colourPicture.Pixels(), (std::vector<COLORREF>{RGB(0x12, 0x34, 0x56), RGB(3, 2, 1)}));
  BITMAP size{};
  // Without a buffer the call returns the size it needs; with one that is a byte too small it
  // returns 0.
  EXPECT_EQ(GetObjectA(picture.bitmap(), 0, nullptr), static_cast<int>(sizeof size));
  EXPECT_EQ(GetObjectA(picture.bitmap(), sizeof size - 1, &size), 0);
  ASSERT_EQ(GetObjectA(picture.bitmap(), sizeof size, &size), static_cast<int>(sizeof size));
  // 4 pixels of 1 bit, rounded up to 16 bits, make 2 bytes a row.
  EXPECT_EQ(size.bmWidthBytes, 2);
  EXPECT_EQ(size.bmPlanes, 1);
  EXPECT_EQ(size.bmBitsPixel, 1);
  // Depths and plane counts other than those used above are refused, even without bits to read.
  for (auto [planes, bits] : {std::pair{1u, 8u}, {2u, 1u}, {1u, 24u}})
    EXPECT_EQ(CreateBitmap(2, 2, planes, bits, nullptr), nullptr) << planes << "x" << bits;
  EXPECT_EQ(CreateBitmap(0, 2, 1, 1, nullptr), nullptr);
}

// The setters return the value they replace, so the first call of a kind reveals the default and
// the next one proves that the value was kept.
TEST(DeviceContext, MemoryContextDefaultsAndOldValues) {
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetPixel(dc, 0, 0), kBlack);  // the 1×1 monochrome bitmap it starts with
  EXPECT_EQ(GetPixel(dc, 1, 0), CLR_INVALID);
  EXPECT_EQ(SetBkColor(dc, RGB(1, 2, 3)), kWhite);
  EXPECT_EQ(SetBkColor(dc, kBlack), RGB(1, 2, 3));
  EXPECT_EQ(SetTextColor(dc, RGB(4, 5, 6)), kBlack);
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  // An unknown mode returns 0 and changes nothing: the next call still finds TRANSPARENT.
  EXPECT_EQ(SetBkMode(dc, 7), 0);
  EXPECT_EQ(SetBkMode(dc, OPAQUE), TRANSPARENT);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
  // The capabilities are those of the screen, 32 bits, although the bitmap selected in this
  // context has only 1.
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(dc, PLANES), 1);
  EXPECT_TRUE(DeleteDC(dc));
  // A deleted or null context makes the calls return their error values.
  EXPECT_EQ(SetBkColor(dc, kBlack), CLR_INVALID);  // deleted
  EXPECT_EQ(SetTextColor(nullptr, kBlack), CLR_INVALID);
  EXPECT_EQ(GetPixel(nullptr, 0, 0), CLR_INVALID);
  EXPECT_FALSE(DeleteDC(dc));
}

// Follows bitmaps and brushes through selection and deletion. An object in use cannot be deleted,
// so the order of the steps is part of the test.
TEST(DeviceContext, SelectionRules) {
  HDC first = CreateCompatibleDC(nullptr);
  HDC second = CreateCompatibleDC(first);
  HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
  // The bitmap that was selected before is kept, since putting it back is what frees this one for
  // deletion.
  HGDIOBJ original = SelectObject(first, bitmap);
  ASSERT_NE(original, nullptr);
  EXPECT_EQ(SelectObject(second, bitmap), nullptr) << "already selected elsewhere";
  EXPECT_FALSE(DeleteObject(bitmap)) << "deleted while selected";
  // A memory context takes the depth of its bitmap, and gives it to the bitmaps made for it.
  BITMAPINFOHEADER header{sizeof header, 1, 1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  HBITMAP compatible = CreateDIBitmap(first, &header, 0, nullptr, nullptr, DIB_RGB_COLORS);
  BITMAP size{};
  GetObjectA(compatible, sizeof size, &size);
  EXPECT_EQ(size.bmBitsPixel, 32);
  // The second context was made from the first but still has its own monochrome bitmap, so the
  // same header gives 1 bit here.
  HBITMAP monochrome = CreateDIBitmap(second, &header, 0, nullptr, nullptr, DIB_RGB_COLORS);
  GetObjectA(monochrome, sizeof size, &size);
  EXPECT_EQ(size.bmBitsPixel, 1);
  // Returns the bitmap it takes out, which from now on can be deleted.
  EXPECT_EQ(SelectObject(first, original), bitmap);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_FALSE(DeleteObject(bitmap)) << "deleted twice";

  HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
  // The brush is left selected on purpose: deleting the context must release it, as the two calls
  // after that show.
  HGDIOBJ stockBrush = SelectObject(first, brush);
  EXPECT_EQ(stockBrush, GetStockObject(WHITE_BRUSH));
  EXPECT_TRUE(DeleteDC(first));  // the brush is free again
  EXPECT_TRUE(DeleteObject(brush));
  // SelectObject does not take regions here, and a refused region remains free to be deleted.
  HRGN region = CreateRectRgn(0, 0, 1, 1);
  EXPECT_EQ(SelectObject(second, region), nullptr);
  EXPECT_TRUE(DeleteObject(region));
  // Deleting a stock object reports success but has no effect, so it can still be selected on the
  // next line.
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));  // stock objects stay
  EXPECT_NE(SelectObject(second, GetStockObject(BLACK_BRUSH)), nullptr);
  EXPECT_FALSE(DeleteObject(nullptr));
  EXPECT_TRUE(DeleteObject(compatible));
  EXPECT_TRUE(DeleteObject(monochrome));
  DeleteDC(second);

  Canvas screen(2, 2);
  HBITMAP another = CreateBitmap(1, 1, 1, 32, nullptr);
  // The canvas has a screen context, whose surface cannot be exchanged for a bitmap.
  EXPECT_EQ(SelectObject(screen.dc(), another), nullptr) << "bitmaps go to memory contexts only";
  DeleteObject(another);
}

TEST(DeviceContext, FillRectTakesBrushesAndSystemColours) {
  Canvas canvas(4, 2, RGB(1, 1, 1));
  HBRUSH brush = CreateSolidBrush(RGB(30, 30, 167));
  // The second rectangle covers only the upper row of the right half, so the pixel below it must
  // keep the canvas colour.
  RECT left = {0, 0, 2, 2}, right = {2, 0, 4, 1};
  EXPECT_TRUE(FillRect(canvas.dc(), &left, brush));
  // A system colour index plus one may stand in for a brush handle; the one keeps index 0 distinct
  // from null.
  EXPECT_TRUE(FillRect(canvas.dc(), &right, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)));
  EXPECT_EQ(canvas.At(1, 1), RGB(30, 30, 167));
  EXPECT_EQ(canvas.At(2, 0), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(canvas.At(2, 1), RGB(1, 1, 1));  // right and bottom are exclusive
  // The null brush succeeds without painting, so the pixel keeps its colour, whereas a missing
  // brush is an error.
  EXPECT_TRUE(FillRect(canvas.dc(), &right, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))));
  EXPECT_EQ(canvas.At(2, 0), GetSysColor(COLOR_BTNFACE));
  EXPECT_FALSE(FillRect(canvas.dc(), &right, nullptr));
  DeleteObject(brush);
  // The handle of a deleted brush fails in the same way as a null one.
  EXPECT_FALSE(FillRect(canvas.dc(), &right, brush));
}

}  // namespace
}  // namespace ozmira::test
