// Icons: choosing an image from a group, decoding images, drawing with mask and alpha.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "platform/posix/gdi/gdi.h"
#include "platform/posix/gdi/icon.h"
#include "platform/posix/gdi/icon_format.h"
#include "platform/testing.h"
#include "tests/support/GdiCanvas.h"

namespace ozmira::test {
namespace {

using platform::gdi::ChooseIconImage;
using platform::gdi::DecodeIconImage;

// Appends the low 16 bits of the value, low byte first whatever the host's own byte order: 0x0102
// becomes 02 01. The casts drop any higher bits.
void PutWord(std::vector<std::uint8_t>& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

struct Entry {
  int size;  // 256 is written as 0
  int bits;
  // The number ChooseIconImage returns for the entry; in a module it is also the id of the image's
  // own resource.
  unsigned id;
};

// Writes a six-byte header (reserved word, type, count) and then fourteen bytes for each entry, so
// a group of two takes 6 + 2 * 14 = 34 bytes. The tests of cut groups rely on these sizes.
std::vector<std::uint8_t> Group(const std::vector<Entry>& entries, unsigned type = 1) {
  std::vector<std::uint8_t> bytes;
  PutWord(bytes, 0);
  PutWord(bytes, type);
  PutWord(bytes, static_cast<unsigned>(entries.size()));
  for (const Entry& e : entries) {
    // One byte can't hold 256, so that side is stored as 0 and the reader has to turn it back.
    const auto side = static_cast<std::uint8_t>(e.size == 256 ? 0 : e.size);
    bytes.insert(bytes.end(), {side, side, 0, 0});
    PutWord(bytes, 1);
    PutWord(bytes, static_cast<unsigned>(e.bits));
    bytes.insert(bytes.end(), {0, 0, 0, 0});  // bytes in the image: not looked at
    PutWord(bytes, e.id);
  }
  return bytes;
}

// Every row asks for a 32 × 32 image on a 32-bit screen. Size is settled before depth: 16 and 48
// both lie 16 away from 32, so the larger wins, while 256 lies 224 away and loses to 16. Depth
// only decides between images of one size, and one deeper than the screen gives way to a shallower
// one.
TEST(IconGroup, ChoosesTheStandardSizeThenTheDeepestColour) {
  struct Row {
    const char* name;
    std::vector<Entry> entries;
    std::optional<std::uint16_t> expected;
  } rows[] = {
      {"16, 32, 48 at 8 and 32 bits",
       {{16, 8, 1}, {16, 32, 2}, {32, 8, 3}, {32, 32, 4}, {48, 8, 5}, {48, 32, 6}},
       4},
      {"32 listed last", {{48, 32, 1}, {16, 32, 2}, {32, 32, 3}}, 3},
      {"no 32: the larger of two as near", {{16, 32, 1}, {48, 32, 2}}, 2},
      {"no 32: the nearest", {{16, 32, 1}, {256, 32, 2}}, 1},
      {"only 4 and 8 bits", {{32, 4, 1}, {32, 8, 2}}, 2},
      {"deeper than the screen last", {{32, 64, 1}, {32, 24, 2}}, 2},
      {"one image", {{24, 8, 7}}, 7},
  };
  for (const Row& row : rows) {
    const auto group = Group(row.entries);
    EXPECT_EQ(ChooseIconImage(group.data(), group.size(), 32, 32, 32), row.expected) << row.name;
  }
}

TEST(IconGroup, MalformedGroupsChooseNothing) {
  // Everything but the changed word is well formed, so the refusal can come only from that word.
  auto reserved = Group({{32, 32, 1}});
  reserved[0] = 1;
  const auto cursor = Group({{32, 32, 1}}, 2);
  const auto empty = Group({});
  const auto whole = Group({{16, 32, 1}, {32, 32, 2}});
  // The size is passed apart from the bytes, so a row can claim less than its vector holds. One
  // byte less than the 34 of `whole` cuts the last entry's id, and the group is refused although
  // its first entry is complete; 5 ends inside the count word.
  for (const auto& [name, bytes, size] :
       {std::tuple{"reserved word set", reserved, reserved.size()},
        std::tuple{"a cursor group", cursor, cursor.size()},
        std::tuple{"no entries", empty, empty.size()},
        std::tuple{"entries cut short", whole, whole.size() - 1},
        std::tuple{"header cut short", whole, std::size_t{5}}})
    EXPECT_EQ(ChooseIconImage(bytes.data(), size, 32, 32, 32), std::nullopt) << name;
  // The size is large enough for a group here, so a check of the size alone would not stop the
  // null pointer from being read.
  EXPECT_EQ(ChooseIconImage(nullptr, 100, 32, 32, 32), std::nullopt);
}

// An RT_ICON image: 32-bit pixels are 0xAARRGGBB; 4-bit pixels index a table of
// black, red, green, blue, then black.
struct Image {
  int size = 32;
  int bits = 32;
  // Called for each pixel with y counted from the top of the picture. It has no default, so an
  // Image without it makes ImageBytes throw.
  std::function<std::uint32_t(int x, int y)> pixel;
  std::function<bool(int x, int y)> transparent = [](int, int) { return false; };
};

// Lays out the header, the colour table for 4 bits, the colour rows and then the mask rows. Only 4
// and 32 bits are supported: any other depth would be packed as if it had 4.
std::vector<std::uint8_t> ImageBytes(const Image& image) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = image.size;
  // The height covers the colour rows and the mask rows together, so an image of 32 rows says 64.
  header.biHeight = 2 * image.size;
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(image.bits);
  std::vector<std::uint8_t> bytes(sizeof header);
  std::memcpy(bytes.data(), &header, sizeof header);
  if (image.bits == 4) {
    // Each table entry is blue, green, red and a spare byte, which makes index 1, stored as 0, 0,
    // 255, 0, red. The entries not listed are filled with zeros.
    const std::uint8_t table[16 * 4] = {0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};
    bytes.resize(sizeof header + sizeof table);
    std::memcpy(bytes.data() + sizeof header, table, sizeof table);
  }
  // Rows are padded to whole groups of four bytes: 32 pixels at 4 bits take 16 bytes, and a mask
  // row of 16 pixels takes 4 although its bits fill only 2.
  const std::size_t stride = (static_cast<std::size_t>(image.size) * image.bits + 31) / 32 * 4;
  const std::size_t maskStride = (static_cast<std::size_t>(image.size) + 31) / 32 * 4;
  // A positive height means that the bottom row is stored first, so both loops count down.
  for (int row = image.size - 1; row >= 0; --row) {
    std::vector<std::uint8_t> line(stride);
    for (int x = 0; x < image.size; ++x) {
      const std::uint32_t p = image.pixel(x, row);
      // Copying the whole number gives the B, G, R, A order on a little-endian host. At 4 bits two
      // pixels share a byte, the even x in the high half; a value above 15 would spill into its
      // neighbour.
      if (image.bits == 32)
        std::memcpy(&line[static_cast<std::size_t>(x) * 4], &p, 4);  // B, G, R, A
      else
        line[static_cast<std::size_t>(x) / 2] |= static_cast<std::uint8_t>(p << (x % 2 ? 0 : 4));
    }
    bytes.insert(bytes.end(), line.begin(), line.end());
  }
  // The mask has one bit per pixel, set where the screen shows through, with the leftmost pixel in
  // the highest bit: x = 9 sets 0x40 in byte 1.
  for (int row = image.size - 1; row >= 0; --row) {
    std::vector<std::uint8_t> line(maskStride);
    for (int x = 0; x < image.size; ++x)
      if (image.transparent(x, row))
        line[static_cast<std::size_t>(x) / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    bytes.insert(bytes.end(), line.begin(), line.end());
  }
  return bytes;
}

// Gives null when the bytes are refused. DrawIcon fails on a null icon, so a test that goes on to
// draw stops at its own assertion.
HICON IconOf(const Image& image) {
  const auto bytes = ImageBytes(image);
  auto decoded = DecodeIconImage(bytes.data(), bytes.size());
  return decoded ? platform::gdi::CreateIconFromImage(std::move(*decoded)) : nullptr;
}

TEST(IconImage, MaskLeavesTheScreenAndColourCovers) {
  const COLORREF green = RGB(0, 160, 0);
  // The canvas is larger than the icon, so pixels beyond it can be checked: drawn at 4, the icon
  // covers 4 to 35.
  Canvas canvas(40, 40, green);
  // Transparent pixels are black in the colour image: it is laid on by exclusive or.
  HICON icon = IconOf(
      {32, 4, [](int x, int) { return x < 16 ? 0u : 1u; }, [](int x, int) { return x < 16; }});
  ASSERT_NE(icon, nullptr);
  ASSERT_TRUE(DrawIcon(canvas.dc(), 4, 4, icon));
  EXPECT_EQ(canvas.At(4, 4), green);  // transparent half
  // Column 19 is source column 15, the last transparent one, and row 35 is the icon's bottom row;
  // column 20 begins the opaque half.
  EXPECT_EQ(canvas.At(19, 35), green);
  EXPECT_EQ(canvas.At(20, 4), RGB(255, 0, 0));  // opaque half: the image's red
  EXPECT_EQ(canvas.At(35, 35), RGB(255, 0, 0));
  EXPECT_EQ(canvas.At(36, 20), green);  // 32 × 32, not more
  ozmira::testing::ReleaseIcon(icon);
  EXPECT_FALSE(DrawIcon(canvas.dc(), 0, 0, icon)) << "a released handle is refused";
}

TEST(IconImage, ThirtyTwoBitImagesBlendByAlpha) {
  const COLORREF blue = RGB(0, 0, 200);
  Canvas canvas(32, 32, blue);
  // Red at full alpha in the top row, at half alpha below it; the mask says opaque
  // everywhere and is not used.
  HICON icon = IconOf({32, 32, [](int, int y) { return y == 0 ? 0xFFFF0000u : 0x80FF0000u; },
                       [](int, int) { return false; }});
  ASSERT_TRUE(DrawIcon(canvas.dc(), 0, 0, icon));
  EXPECT_EQ(canvas.At(3, 0), RGB(255, 0, 0));
  // Alpha 0x80 is 128 of 255: red gives 255 * 128 / 255 = 128, and the blue beneath keeps 200 *
  // 127 / 255, about 99.6. The tolerance of 1 leaves the exact rounding to the next test.
  const COLORREF half = canvas.At(3, 5);
  EXPECT_NEAR(GetRValue(half), 128, 1);
  EXPECT_EQ(GetGValue(half), 0);
  EXPECT_NEAR(GetBValue(half), 100, 1);

  // Alpha all zero: an old image that relies on its mask.
  Canvas second(32, 32, blue);
  // If the zero alpha were obeyed, nothing would be drawn and column 0 would stay blue. Green
  // there and blue from column 8 on show that the mask decided.
  HICON masked = IconOf({32, 32, [](int x, int) { return x < 8 ? 0x0000FF00u : 0u; },
                         [](int x, int) { return x >= 8; }});
  ASSERT_TRUE(DrawIcon(second.dc(), 0, 0, masked));
  EXPECT_EQ(second.At(0, 0), RGB(0, 255, 0));
  EXPECT_EQ(second.At(8, 0), blue);
}

// The platform blends the colour premultiplied by its alpha with what lies under it by
// the rest, rounding each term: rows seen in the red ball drawn by the DLL under Wine,
// where rounding the sum instead gives one step more or less.
TEST(IconImage, AlphaBlendingRoundsEachTermAsThePlatformDoes) {
  struct Row {
    std::uint8_t over, alpha, under, blended;
  };
  // The first row: 195 * 112 / 255 = 85.6 rounds to 86 and 30 * 143 / 255 = 16.8 rounds to 17,
  // together 103, where the sum 102.5 taken first falls just short and gives 102. The row with 20
  // goes the other way: 18 + 13 = 31, but 31.5 would round to 32.
  for (Row row :
       {Row{195, 112, 30, 103}, Row{22, 112, 30, 27}, Row{16, 153, 167, 77}, Row{15, 61, 30, 27},
        Row{20, 235, 167, 31}, Row{9, 41, 167, 141}, Row{7, 10, 167, 160}, Row{255, 255, 0, 255}}) {
    // The canvas and the icon use the blue channel alone: `over` sits in the lowest byte of the
    // pixel, so GetBValue reads the whole result. The icon is uniform, so any pixel would do for
    // the check.
    Canvas canvas(32, 32, RGB(0, 0, row.under));
    HICON icon = IconOf(
        {32, 32, [&](int, int) { return static_cast<std::uint32_t>(row.alpha) << 24 | row.over; },
         [](int, int) { return false; }});
    ASSERT_TRUE(DrawIcon(canvas.dc(), 0, 0, icon));
    EXPECT_EQ(GetBValue(canvas.At(5, 5)), row.blended)
        << int{row.over} << " at alpha " << int{row.alpha} << " over " << int{row.under};
    ozmira::testing::ReleaseIcon(icon);
  }
}

TEST(IconImage, SmallerImagesAreDrawnAtThirtyTwo) {
  Canvas canvas(32, 32, RGB(255, 255, 255));
  // Each source pixel becomes a square of two by two, without smoothing: columns 0 and 1 are pure
  // black, and column 2 is already pure red.
  HICON icon = IconOf({16, 32, [](int x, int) { return x == 0 ? 0xFF000000u : 0xFFFF0000u; }});
  ASSERT_TRUE(DrawIcon(canvas.dc(), 0, 0, icon));
  EXPECT_EQ(canvas.At(1, 31), RGB(0, 0, 0));  // source column 0 covers two columns
  EXPECT_EQ(canvas.At(2, 31), RGB(255, 0, 0));
}

TEST(IconImage, MalformedImagesAreRefused) {
  const auto good = ImageBytes({32, 32, [](int, int) { return 0u; }});
  // The untouched bytes must decode, or the refusals below would prove nothing about the single
  // change made in each copy.
  ASSERT_TRUE(DecodeIconImage(good.data(), good.size()));
  auto png = good;
  // The start of a PNG signature takes the place of biSize.
  std::memcpy(png.data(), "\x89PNG", 4);
  auto odd = good;
  odd[8] = 63;  // biHeight: not twice a height
  auto planes = good;
  planes[12] = 2;
  // As with the groups, the size is given apart from the bytes. The whole image is 40 + 4096 + 128
  // = 4264 bytes, and the three short rows end one byte before the end of the mask, of the colour
  // rows and of the header.
  struct Row {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::size_t size;
  } rows[] = {
      {"PNG image", png, png.size()},
      {"odd height", odd, odd.size()},
      {"two planes", planes, planes.size()},
      {"mask cut short", good, good.size() - 1},
      {"colour rows cut short", good, 40 + 32 * 32 * 4 - 1},
      {"header cut short", good, 39},
  };
  for (const Row& row : rows) EXPECT_FALSE(DecodeIconImage(row.bytes.data(), row.size)) << row.name;
  EXPECT_FALSE(DecodeIconImage(nullptr, 1000));
}

TEST(LoadIcon, ApplicationIconIsSharedAndDrawn) {
  HICON icon = LoadIconA(nullptr, IDI_APPLICATION);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(LoadIconA(nullptr, IDI_APPLICATION), icon);
  const COLORREF grey = RGB(50, 60, 70);
  Canvas canvas(32, 32, grey);
  ASSERT_TRUE(DrawIcon(canvas.dc(), 0, 0, icon));
  EXPECT_EQ(canvas.At(0, 0), grey);  // a transparent corner
  EXPECT_NE(canvas.At(16, 16), grey);
}

TEST(LoadIcon, TakesTheGroupsStandardSizeImageFromTheModule) {
  const auto solid = [](std::uint32_t argb) {
    return ImageBytes({32, 32, [argb](int, int) { return argb; }});
  };
  const auto small = ImageBytes({16, 32, [](int, int) { return 0xFFFF0000u; }});
  // Each item is a resource type, an id and its bytes: 14 for groups, 3 for images. Only image 3
  // is blue, so the colour drawn later tells which entry was chosen; a wrong choice shows red.
  HINSTANCE module = ozmira::testing::RegisterTestModule({
      {14, 131, Group({{16, 32, 1}, {32, 8, 2}, {32, 32, 3}, {48, 32, 4}})},
      {3, 1, small},
      {3, 2, solid(0xFFFF0000u)},
      {3, 3, solid(0xFF0000FFu)},
      {3, 4, solid(0xFFFF0000u)},
      {14, 132, Group({{32, 32, 9}})},  // names an image the module does not have
      {14, 133, {1, 2, 3}},
  });
  ASSERT_NE(module, nullptr);
  HICON icon = LoadIconA(module, MAKEINTRESOURCEA(131));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(LoadIconA(module, MAKEINTRESOURCEA(131)), icon) << "shared";
  Canvas canvas(32, 32, RGB(255, 255, 255));
  ASSERT_TRUE(DrawIcon(canvas.dc(), 0, 0, icon));
  EXPECT_EQ(canvas.At(16, 16), RGB(0, 0, 255)) << "the 32 × 32 image at 32 bits";
  // The three ids fail for different reasons: the group names image 9, which is not there; the
  // group's three bytes are shorter than a header; and 134 was never registered.
  EXPECT_EQ(LoadIconA(module, MAKEINTRESOURCEA(132)), nullptr);
  EXPECT_EQ(LoadIconA(module, MAKEINTRESOURCEA(133)), nullptr);
  EXPECT_EQ(LoadIconA(module, MAKEINTRESOURCEA(134)), nullptr);
  EXPECT_EQ(LoadIconA(module, "NAMED"), nullptr);
  ozmira::testing::ReleaseTestModule(module);
  // Drawing after the release shows that the icon does not depend on the module's bytes.
  EXPECT_TRUE(DrawIcon(canvas.dc(), 0, 0, icon)) << "a loaded icon outlives its module";
}

TEST(LoadIcon, MissingIconsFailHarmlessly) {
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(131)), nullptr);
  EXPECT_EQ(LoadIconA(nullptr, nullptr), nullptr);
  // A made-up module handle has to be recognised as unknown and refused, not followed as a
  // pointer.
  EXPECT_EQ(LoadIconA(reinterpret_cast<HINSTANCE>(0x1000), MAKEINTRESOURCEA(131)), nullptr);
  Canvas canvas(2, 2);
  EXPECT_FALSE(DrawIcon(canvas.dc(), 0, 0, nullptr));
}

}  // namespace
}  // namespace ozmira::test
