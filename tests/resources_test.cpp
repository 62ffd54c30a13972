// The library's own resources as the calibration finds them: the two arrows, the handset,
// the ball icon and the keep dialog's template. And their Windows form: the resource
// script compiles, with the platform's resource compiler, to exactly the same resources.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/posix/base/little_endian.h"
#include "platform/testing.h"
#include "platform/win32.h"
#include "tests/support/Process.h"

namespace {

using ozmira::platform::ReadDword;
using ozmira::platform::ReadWord;
using Bytes = std::vector<std::uint8_t>;
using Rgb = std::array<int, 3>;

// Red, green, blue, the order Dib::At returns. It is compared without tolerance, so a pixel even
// slightly off this colour counts as part of the arrow.
constexpr Rgb kNavy = {0, 0, 128};

// Each test loads the module afresh and frees it afterwards. The spans from Resource(), and every
// Dib built on one, point into the loaded module and own nothing, so they must not outlive the
// test body.
class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override { module_ = LoadLibraryA("OZMIRADEV.DLL"); }
  void TearDown() override { FreeLibrary(module_); }

  // Takes the type first, whereas FindResourceA wants the id before the type. A resource that is
  // not found gives an empty span, which callers test for with empty() or by its size.
  std::span<const std::uint8_t> Resource(int type, int id) const {
    HRSRC found = FindResourceA(module_, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(type));
    if (!found) return {};
    auto* bytes = static_cast<const std::uint8_t*>(LockResource(LoadResource(module_, found)));
    return {bytes, SizeofResource(module_, found)};
  }

  HMODULE module_ = nullptr;
};

// Bytes per row, rounded up to a whole number of 32-bit units. 90 pixels of 24 bits are 2160 bits,
// (2160 + 31) / 32 = 68 units, 272 bytes: 270 of colour and 2 of padding. A 16-pixel mask row of 1
// bit takes 4 bytes, not 2.
std::size_t Stride(int width, int bits) {
  return static_cast<std::size_t>((width * bits + 31) / 32 * 4);
}

// A DIB as the graphics service reads it: header fields, and pixels addressed top-down.
struct Dib {
  // With fewer than 40 bytes all fields stay zero, so a missing resource shows up as a wrong size
  // instead of a read past the end. At() does no such check: its callers first assert a width or
  // the image size.
  explicit Dib(std::span<const std::uint8_t> data) : bytes(data) {
    if (bytes.size() < 40) return;
    headerSize = ReadDword(bytes, 0);
    width = static_cast<int>(ReadDword(bytes, 4));
    height = static_cast<int>(ReadDword(bytes, 8));
    planes = ReadWord(bytes, 12);
    bits = ReadWord(bytes, 14);
    compression = ReadDword(bytes, 16);
    colorsUsed = ReadDword(bytes, 32);
  }
  // A count of zero in the header means a full table at up to 8 bits, 256 entries at 8, and no
  // table at the greater depths. At 8 bits the pixels therefore start at 40 + 4 * 256 = 1064, at
  // 24 or 32 bits without a table at 40.
  std::size_t TableEntries() const { return colorsUsed ? colorsUsed : bits <= 8 ? 1u << bits : 0; }
  std::size_t PixelsAt() const { return 40 + 4 * TableEntries(); }
  // Colour of pixel (x, y), y counted from the top, of a picture `rows` high.
  Rgb At(int x, int y, int rows) const {
    // The last row is stored first, hence rows - 1 - y. The height is an argument because an
    // icon's header gives twice the picture's height, which would point past the colour rows. The
    // offset in the row is right for depths of whole bytes only.
    const std::uint8_t* p = bytes.data() + PixelsAt() +
                            Stride(width, bits) * static_cast<std::size_t>(rows - 1 - y) +
                            static_cast<std::size_t>(x * bits / 8);
    // At 8 bits the pixel is an index into the table of four-byte entries behind the header: index
    // 3 is read at 40 + 12 = 52. Table entries and direct pixels both start with blue, green, red,
    // so the line below serves either.
    if (bits == 8) p = bytes.data() + 40 + 4 * *p;
    return {p[2], p[1], p[0]};
  }

  std::span<const std::uint8_t> bytes;
  std::uint32_t headerSize = 0, compression = 0, colorsUsed = 0;
  int width = 0, height = 0, planes = 0, bits = 0;
};

TEST_F(ResourcesTest, EachResourceIsThereWithItsType) {
  ASSERT_NE(module_, nullptr);
  struct Row {
    const char* what;
    int type, id;
    std::size_t size;  // 0: checked elsewhere
  };
  // The types are the platform's numbers: 2 a bitmap, 5 a dialog, 14 an icon group. An arrow's row
  // of 60 * 3 = 180 bytes is already a multiple of four and needs no padding.
  const Row rows[] = {
      {"upper-left arrow", 2, 121, 40 + 60 * 3 * 60},
      {"lower-right arrow", 2, 119, 40 + 60 * 3 * 60},
      {"handset", 2, 124, 40 + 272 * 209},  // rows of 270 bytes padded to 272
      {"ball icon group", 14, 131, 6 + 8 * 14},
      {"keep dialog", 5, 115, 0},
  };
  for (const Row& row : rows) {
    std::span<const std::uint8_t> bytes = Resource(row.type, row.id);
    // An empty span may hold a null pointer, which would pass the alignment check below, so a
    // missing resource has to stop the test here.
    ASSERT_FALSE(bytes.empty()) << row.what;
    if (row.size) {
      EXPECT_EQ(bytes.size(), row.size) << row.what;
    }
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bytes.data()) % 4, 0u) << row.what;
  }
}

TEST_F(ResourcesTest, BitmapsAreBottomUp24BitWithoutColourTable) {
  struct Row {
    int id, width, height;
  };
  for (const Row& row : {Row{121, 60, 60}, Row{119, 60, 60}, Row{124, 90, 209}}) {
    Dib dib(Resource(2, row.id));
    EXPECT_EQ(dib.headerSize, 40u) << row.id;
    EXPECT_EQ(dib.width, row.width) << row.id;
    EXPECT_EQ(dib.height, row.height) << row.id << ": positive, rows stored bottom-up";
    EXPECT_EQ(dib.planes, 1) << row.id;
    EXPECT_EQ(dib.bits, 24) << row.id;
    EXPECT_EQ(dib.compression, 0u) << row.id << ": BI_RGB";
    EXPECT_EQ(dib.TableEntries(), 0u) << row.id;
    // The size must match exactly, so trailing bytes fail as well as missing ones. For the handset
    // it is 40 + 272 * 209 = 56888.
    EXPECT_EQ(dib.bytes.size(), 40 + Stride(row.width, 24) * static_cast<std::size_t>(row.height));
  }
}

// Red above green above blue, with floors for red and green: {255, 140, 0} passes, while white
// fails because its green is not below its red, and navy fails on red.
bool IsOrange(Rgb c) { return c[0] > 180 && c[1] > 60 && c[1] < c[0] && c[2] < c[1]; }
int Brightness(Rgb c) { return c[0] + c[1] + c[2]; }

// Navy pixels that cannot be reached from the picture's edge through navy: holes that the
// transparent colour would punch into the arrow.
int EnclosedNavyPixels(const Dib& dib) {
  // The size is fixed, so the caller must have made sure that the picture is 60 pixels wide.
  const int n = 60;
  std::vector<int> state(n * n, 0);  // 1: navy, 2: navy and reached
  std::vector<std::pair<int, int>> todo;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      if (dib.At(x, y, n) == kNavy) {
        state[y * n + x] = 1;
        // Only navy on the outermost rows and columns starts the fill; all other navy has to be
        // reached from there.
        if (x == 0 || y == 0 || x == n - 1 || y == n - 1) todo.emplace_back(x, y);
      }
  while (!todo.empty()) {
    auto [x, y] = todo.back();
    todo.pop_back();
    // Bounds and state are checked when a pixel is taken out, so the neighbours can be put in
    // unchecked. Marking a pixel 2 before its neighbours are added lets it spread only once, which
    // is what ends the loop.
    if (x < 0 || y < 0 || x >= n || y >= n || state[y * n + x] != 1) continue;
    state[y * n + x] = 2;
    todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
  }
  // What is still 1 was never reached from the edge.
  return static_cast<int>(std::count(state.begin(), state.end(), 1));
}

TEST_F(ResourcesTest, ArrowsPointIntoTheirCornersOnNavy) {
  const Dib upperLeft(Resource(2, 121));
  const Dib lowerRight(Resource(2, 119));
  // The loops and the fill below use fixed coordinates up to 59, so a picture of another width
  // must stop the test before any pixel is read.
  ASSERT_EQ(upperLeft.width, 60);
  ASSERT_EQ(lowerRight.width, 60);
  for (const Dib* arrow : {&upperLeft, &lowerRight}) {
    // The top-left pixel gives the transparent colour.
    EXPECT_EQ(arrow->At(0, 0, 60), kNavy);
    EXPECT_EQ(EnclosedNavyPixels(*arrow), 0);
    int orange = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 60; ++x) orange += IsOrange(arrow->At(x, y, 60));
    EXPECT_GT(orange, 60 * 60 / 5) << "a solid orange arrow";
  }

  // 121: the tip at the upper-left corner, the tail towards the lower right; lighter at
  // the tip, darker towards the tail, along the arrow's axis.
  EXPECT_NE(upperLeft.At(2, 2, 60), kNavy);
  EXPECT_TRUE(IsOrange(upperLeft.At(5, 5, 60)));
  EXPECT_EQ(upperLeft.At(59, 59, 60), kNavy);
  EXPECT_EQ(upperLeft.At(59, 0, 60), kNavy);
  EXPECT_EQ(upperLeft.At(0, 59, 60), kNavy);
  int previous = Brightness(upperLeft.At(5, 5, 60));
  for (int d : {12, 24, 36, 48}) {
    const Rgb c = upperLeft.At(d, d, 60);
    EXPECT_TRUE(IsOrange(c)) << "on the axis at " << d;
    // Each sample must be strictly darker than the one before it, not just darker than the tip, so
    // a flat stretch of colour fails.
    EXPECT_LT(Brightness(c), previous) << "on the axis at " << d;
    previous = Brightness(c);
  }
  // The head is wider than the shaft: more orange across the axis near the tip.
  auto across = [&](int d) {
    // Counts orange along the line through (d, d) at right angles to the axis, leaving out points
    // outside the picture. At d = 20 that leaves 41 points and at d = 40 it leaves 39, so the
    // comparison below reflects the arrow's width and not the clipping.
    int count = 0;
    for (int k = -30; k <= 30; ++k)
      if (d + k >= 0 && d - k >= 0 && d + k < 60 && d - k < 60)
        count += IsOrange(upperLeft.At(d + k, d - k, 60));
    return count;
  };
  EXPECT_GT(across(20), 2 * across(40));

  // 119 is 121 turned by half a turn.
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x)
      ASSERT_EQ(lowerRight.At(x, y, 60), upperLeft.At(59 - x, 59 - y, 60)) << x << "," << y;
}

TEST_F(ResourcesTest, HandsetStandsUprightOnBeige) {
  const Dib handset(Resource(2, 124));
  ASSERT_EQ(handset.width, 90);
  const int rows = 209;
  // Red has to exceed blue, so pure white and neutral greys do not pass as beige.
  auto isBeige = [](Rgb c) { return c[0] > 225 && c[1] > 215 && c[2] > 185 && c[0] > c[2]; };
  // Blue must lead red by more than 40 and green by more than 30, so black and dark grey are not
  // taken for the body.
  auto isDarkBlue = [](Rgb c) { return c[2] > c[0] + 40 && c[2] > c[1] + 30 && c[0] < 90; };
  auto isGreen = [](Rgb c) { return c[1] > c[0] + 50 && c[1] > c[2] + 50; };
  auto isGrey = [](Rgb c) {
    return std::abs(c[0] - c[1]) < 16 && std::abs(c[1] - c[2]) < 16 && c[0] > 110;
  };
  for (auto [x, y] : {std::pair{0, 0}, {89, 0}, {0, 208}, {89, 208}, {2, 100}})
    EXPECT_TRUE(isBeige(handset.At(x, y, rows))) << x << "," << y;

  // The body: dark blue, much taller than wide.
  int top = rows, bottom = -1, left = 90, right = -1, green = 0, grey = 0;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < 90; ++x) {
      const Rgb c = handset.At(x, y, rows);
      if (isDarkBlue(c)) {
        // The bounds start inside out. If no pixel is dark blue, the height stays -1 - 209 = -210,
        // and the checks below fail instead of passing on an empty body.
        top = std::min(top, y), bottom = std::max(bottom, y);
        left = std::min(left, x), right = std::max(right, x);
      }
      // In the upper part: the centre button and the ring of small buttons around it.
      if (y < 100) green += isGreen(c), grey += isGrey(c);
    }
  EXPECT_GT(bottom - top, 2 * (right - left)) << "upright";
  EXPECT_GT(bottom - top, 180);
  EXPECT_TRUE(isDarkBlue(handset.At(45, 170, rows)));
  EXPECT_TRUE(isGreen(handset.At(45, 64, rows))) << "the centre button";
  EXPECT_GT(green, 400) << "a large green button";
  EXPECT_GT(grey, 8 * 25) << "small grey buttons";
}

TEST_F(ResourcesTest, BallIconHasFourSizesInTwoDepths) {
  std::span<const std::uint8_t> group = Resource(14, 131);
  ASSERT_EQ(group.size(), 6u + 8 * 14);
  EXPECT_EQ(ReadWord(group, 0), 0);
  EXPECT_EQ(ReadWord(group, 2), 1) << "icons, not cursors";
  ASSERT_EQ(ReadWord(group, 4), 8);

  std::set<std::pair<int, int>> seen;
  for (std::size_t i = 0; i < 8; ++i) {
    // An entry holds width, height, colour count and a reserved byte, then planes at 4, bits at 6,
    // the image's byte count at 8 and, at 12, the id of its type 3 resource.
    const std::span<const std::uint8_t> entry = group.subspan(6 + 14 * i, 14);
    const int size = entry[0], bits = ReadWord(entry, 6);
    SCOPED_TRACE(std::to_string(size) + " pixels, " + std::to_string(bits) + " bits");
    EXPECT_EQ(entry[1], size);
    EXPECT_EQ(entry[2], 0) << "colour count: 0 for 256 colours and more";
    EXPECT_EQ(entry[3], 0);
    EXPECT_EQ(ReadWord(entry, 4), 1) << "planes";
    // There are exactly eight entries and eight pairs are expected at the end, so a duplicate here
    // would leave one of them missing there.
    seen.emplace(size, bits);

    // The RT_ICON image: header with a doubled height, colour table, colour rows, AND mask.
    std::span<const std::uint8_t> image = Resource(3, ReadWord(entry, 12));
    ASSERT_FALSE(image.empty());
    EXPECT_EQ(image.size(), ReadDword(entry, 8));
    const Dib dib(image);
    EXPECT_EQ(dib.headerSize, 40u);
    EXPECT_EQ(dib.width, size);
    EXPECT_EQ(dib.height, 2 * size);
    EXPECT_EQ(dib.planes, 1);
    EXPECT_EQ(dib.bits, bits);
    EXPECT_EQ(dib.compression, 0u);
    EXPECT_EQ(dib.TableEntries(), bits == 8 ? 256u : 0u);
    // The mask follows the colour rows. For 32 pixels at 8 bits it starts at 1064 + 32 * 32 = 2088
    // and adds 4 * 32 = 128 bytes, 2216 in all.
    const std::size_t maskAt = dib.PixelsAt() + Stride(size, bits) * static_cast<std::size_t>(size);
    // Must hold before the lambdas below index into the image, since they check no bounds.
    ASSERT_EQ(image.size(), maskAt + Stride(size, 1) * static_cast<std::size_t>(size));
    // The mask is stored bottom-up too, with the leftmost pixel in the highest bit: x = 10 is in
    // byte 1, shifted right by 5. A set bit leaves the pixel out.
    auto transparent = [&](int x, int y) {
      return (image[maskAt + Stride(size, 1) * static_cast<std::size_t>(size - 1 - y) + x / 8] >>
              (7 - x % 8)) &
             1;
    };
    // The fourth byte of a pixel. Valid for the 32-bit images only, as both the stride and the 4 *
    // x assume that depth.
    auto alpha = [&](int x, int y) {
      return image[dib.PixelsAt() + Stride(size, 32) * static_cast<std::size_t>(size - 1 - y) +
                   4 * x + 3];
    };

    // A round ball: the corners are left out, the middle is red.
    const int c = size / 2;
    EXPECT_TRUE(transparent(0, 0));
    EXPECT_TRUE(transparent(size - 1, size - 1));
    EXPECT_FALSE(transparent(c, c));
    EXPECT_FALSE(transparent(c, size / 10)) << "the ball fills the icon";
    // Taken below the centre, outside the upper-left quarter in which the highlight is looked for.
    // The height passed is size, not dib.height, which is doubled.
    const Rgb middle = dib.At(c, c + size / 5, size);
    EXPECT_GT(middle[0], 2 * middle[1]);
    EXPECT_GT(middle[0], 2 * middle[2]);
    if (bits == 32) {
      EXPECT_EQ(alpha(0, 0), 0);
      EXPECT_EQ(alpha(c, c), 255);
      EXPECT_EQ(dib.At(0, 0, size), (Rgb{0, 0, 0})) << "transparent pixels are black";
    }
    // Glossy: a highlight, nearly white, in the upper-left quarter.
    int highlight = 0;
    for (int y = 0; y < c; ++y)
      for (int x = 0; x < c; ++x) {
        const Rgb p = dib.At(x, y, size);
        // All three channels must be high, so the ball's plain red does not count as highlight.
        highlight += !transparent(x, y) && p[0] > 230 && p[1] > 180 && p[2] > 180;
      }
    EXPECT_GT(highlight, 0);
  }
  EXPECT_EQ(seen, (std::set<std::pair<int, int>>{
                      {16, 8}, {16, 32}, {24, 8}, {24, 32}, {32, 8}, {32, 32}, {48, 8}, {48, 32}}));
}

// The keep dialog's template as the dialog tables give it, laid out field by field.
Bytes ExpectedKeepDialog() {
  Bytes t;
  auto word = [&](std::uint16_t w) { ozmira::platform::AppendWord(t, w); };
  auto dword = [&](std::uint32_t d) { ozmira::platform::AppendDword(t, d); };
  auto text = [&](const char* s) {
    // Widens each character to 16 bits by itself, which is right for the plain ASCII texts used
    // here. The closing zero is part of the template.
    for (; *s; ++s) word(static_cast<unsigned char>(*s));
    word(0);
  };
  // Pads relative to the template's start. Every control of an extended template has to begin on a
  // multiple of four.
  auto alignToDword = [&] {
    while (t.size() % 4) t.push_back(0);
  };
  constexpr std::uint32_t wsPopup = 0x80000000, wsBorder = 0x00800000, dsCenter = 0x0800,
                          dsSetForeground = 0x0200, dsSetFont = 0x40, dsSysModal = 0x02;
  constexpr std::uint32_t wsChild = 0x40000000, wsVisible = 0x10000000, wsGroup = 0x00020000,
                          ssLeft = 0, ssBitmap = 0x0E;
  word(1), word(0xFFFF);  // version, extended
  dword(0);               // help id
  dword(8);               // WS_EX_TOPMOST
  dword(wsPopup | wsBorder | dsCenter | dsSetForeground | dsSetFont | dsSysModal);
  // Has to equal the number of controls written below: three texts and the picture.
  word(4);  // controls
  word(0), word(0), word(246), word(109);
  word(0), word(0), word(0);  // no menu, default class, empty title
  // Point size, weight, then one byte each for italic and character set. These and the font's name
  // are present only because the style includes dsSetFont.
  word(14), word(400), t.push_back(0), t.push_back(0);
  text("Arial Rounded MT Bold");
  struct Control {
    std::uint32_t id;
    std::uint16_t x, y, cx, cy;
    const char* text;
  };
  const Control texts[] = {
      {1001, 7, 18, 198, 8, "DO YOU WANT TO KEEP THESE CALIBRATION SETTINGS ?"},
      {1002, 14, 38, 176, 8, "TO KEEP SETTINGS PRESS THE CENTRAL BUTTON"},
      {1003, 64, 88, 107, 8, "WITHIN THE NEXT 10 SECONDS"},
  };
  for (const Control& control : texts) {
    alignToDword();
    // In the extended layout the order is help id, extended style, style, and the control's id is
    // 32 bits wide.
    dword(0), dword(0), dword(wsChild | wsVisible | wsGroup | ssLeft);
    word(control.x), word(control.y), word(control.cx), word(control.cy);
    dword(control.id);
    // 0xFFFF says that a number follows in place of a string, here the number of a predefined
    // window class.
    word(0xFFFF), word(0x0082);  // static
    text(control.text);
    word(0);  // no creation data
  }
  alignToDword();
  dword(0), dword(0), dword(wsChild | wsVisible | ssBitmap);
  word(209), word(7), word(28), word(73);
  dword(0xFFFFFFFF);
  word(0xFFFF), word(0x0082);
  word(0xFFFF), word(124);  // the picture: bitmap 124
  word(0);
  return t;
}

TEST_F(ResourcesTest, KeepDialogTemplateIsLaidOutExactly) {
  std::span<const std::uint8_t> dialog = Resource(5, 115);
  const Bytes expected = ExpectedKeepDialog();
  ASSERT_EQ(Bytes(dialog.begin(), dialog.end()), expected);
  EXPECT_NE(Resource(2, 124).size(), 0u) << "its picture";
}

// The resources of a compiled .res file: (type, id) -> data.
std::map<std::pair<int, int>, Bytes> ReadResFile(const Bytes& res) {
  std::map<std::pair<int, int>, Bytes> resources;
  std::size_t at = 0;
  while (at + 16 <= res.size()) {
    // The data size does not include the header, so an entry spans the sum of both.
    const std::uint32_t dataSize = ReadDword(res, at), headerSize = ReadDword(res, at + 4);
    EXPECT_EQ(ReadWord(res, at + 8), 0xFFFF) << "integer type";
    EXPECT_EQ(ReadWord(res, at + 12), 0xFFFF) << "integer id";
    // An entry cut off by the file's end is dropped along with the rest; the caller notices
    // through the missing keys.
    if (at + headerSize + dataSize > res.size()) break;
    const auto data = res.begin() + static_cast<std::ptrdiff_t>(at + headerSize);
    const int type = ReadWord(res, at + 10), id = ReadWord(res, at + 14);
    if (type != 0) resources[{type, id}] = Bytes(data, data + dataSize);  // type 0: the file's mark
    // Entries start at multiples of four, and the padding is in neither size. An entry at 32 with
    // a header of 32 and 118 bytes of data ends at 182, and the next begins at 184.
    at = (at + headerSize + dataSize + 3) / 4 * 4;
  }
  return resources;
}

// A file that cannot be opened gives no bytes and no error, so callers have to tell that case by
// the result.
Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), {});
}

TEST_F(ResourcesTest, WindowsResourceScriptCompilesToTheSameResources) {
  const std::filesystem::path script =
      std::filesystem::path(OZMIRA_SOURCE_DIR) / "resources" / "OzmiraDev.rc";
  // The process id keeps test processes running at the same time from writing the same file.
  const std::string res = ::testing::TempDir() + "OzmiraDev" + std::to_string(getpid()) + ".res";
#ifndef OZMIRA_WINDRES
  FAIL() << "i686-w64-mingw32-windres was not found: run scripts/setup.sh";
#else
  const ozmira::test::RunResult compiled =
      ozmira::test::RunProgram({OZMIRA_WINDRES, script.string(), "-O", "res", "-o", res}, {});
  ASSERT_EQ(compiled.status, 0) << compiled.err;
#endif
  const auto resources = ReadResFile(ReadFile(res));
  // Removed before the comparisons, as the contents are already in memory.
  std::filesystem::remove(res);

  std::set<std::pair<int, int>> expected = {{2, 119}, {2, 121}, {2, 124}, {5, 115}, {14, 131}};
  // The group's eight images are resources of their own, of type 3, with ids 1 to 8.
  for (int image = 1; image <= 8; ++image) expected.emplace(3, image);
  std::set<std::pair<int, int>> compiledKeys;
  for (const auto& [key, data] : resources) compiledKeys.insert(key);
  // The loop below visits only what was compiled, so a resource missing from the script is caught
  // by this comparison alone.
  EXPECT_EQ(compiledKeys, expected);
  for (const auto& [key, data] : resources) {
    std::span<const std::uint8_t> embedded = Resource(key.first, key.second);
    // Comparing inside EXPECT_TRUE keeps a failure's output to the sizes below instead of a dump
    // of the bytes.
    EXPECT_TRUE(Bytes(embedded.begin(), embedded.end()) == data)
        << "resource type " << key.first << ", id " << key.second << ": " << embedded.size()
        << " bytes embedded, " << data.size() << " compiled (build the target update-resources?)";
  }
}

TEST(ResourceFilesTest, CommittedWindowsFilesAreWhatTheGeneratorDraws) {
  const std::filesystem::path committed = std::filesystem::path(OZMIRA_SOURCE_DIR) / "resources";
  const std::filesystem::path generated =
      std::filesystem::path(OZMIRA_BINARY_DIR) / "resources" / "generated";
  for (const char* name : {"OzmiraDev.rc", "arrow_upper_left.bmp", "arrow_lower_right.bmp",
                           "handset.bmp", "ball.ico"}) {
    const Bytes made = ReadFile(generated / name);
    // Without this, a file missing in both folders would pass, since two empty reads compare
    // equal.
    EXPECT_FALSE(made.empty()) << name;
    EXPECT_TRUE(made == ReadFile(committed / name))
        << name << " differs from the generator's: build the target update-resources";
  }
}

}  // namespace
