/*
 * Turns a canvas into bitmap and icon bytes, then wraps those bytes for a resource or a
 * stand-alone file. The encoders share one row builder, which handles stride, bottom-up order and
 * zero filling, while a small callback stores the pixel. Icon images must be complete before their
 * directory is written, because its entries need their final sizes.
 */
#include "resources/generator/Dib.h"

#include "platform/posix/base/little_endian.h"
#include "resources/generator/Palette.h"

namespace ozmira::resources {
namespace {

using platform::AppendDword;
using platform::AppendWord;

constexpr std::uint32_t kPelsPerMeter = 2835;  // 72 pixels per inch

// Rounds the row's bits up to whole 32-bit units: 90 pixels at 24 bits are 2160 bits, giving 68
// units or 272 bytes for 270 bytes of colour.
std::size_t Stride(int width, int bitsPerPixel) {
  return static_cast<std::size_t>((width * bitsPerPixel + 31) / 32 * 4);
}

void AppendInfoHeader(Bytes& out, int width, int height, int bitsPerPixel, std::size_t imageSize) {
  AppendDword(out, 40);
  AppendDword(out, static_cast<std::uint32_t>(width));
  // A positive height declares the rows bottom-up, as Rows lays them out.
  AppendDword(out, static_cast<std::uint32_t>(height));
  AppendWord(out, 1);  // planes
  AppendWord(out, static_cast<std::uint16_t>(bitsPerPixel));
  AppendDword(out, 0);  // BI_RGB
  AppendDword(out, static_cast<std::uint32_t>(imageSize));
  AppendDword(out, kPelsPerMeter);
  AppendDword(out, kPelsPerMeter);
  AppendDword(out, 0);  // every colour of the table (if any) in use
  AppendDword(out, 0);
}

// Rows of `bitsPerPixel`-bit pixels, bottom row first, each padded to 4 bytes.
template <class PixelBits>
Bytes Rows(int width, int height, int bitsPerPixel, PixelBits bits) {
  const std::size_t stride = Stride(width, bitsPerPixel);
  // Starting from zero defines the padding and lets callbacks skip pixels, which then stay black,
  // index 0 or unmasked.
  Bytes rows(stride * static_cast<std::size_t>(height), 0);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = rows.data() + stride * static_cast<std::size_t>(height - 1 - y);
    for (int x = 0; x < width; ++x) bits(x, y, row);
  }
  return rows;
}

// A set bit leaves the pixel out; alpha equal to `opaqueFrom` counts as drawn. Pixel 9 is bit 0x40
// of the second byte.
Bytes AndMask(const Canvas& canvas, double opaqueFrom) {
  return Rows(canvas.Width(), canvas.Height(), 1, [&](int x, int y, std::uint8_t* row) {
    if (canvas.At(x, y).a < opaqueFrom)
      row[x / 8] = static_cast<std::uint8_t>(row[x / 8] | (0x80 >> (x % 8)));
  });
}

// The image's size is taken from the width alone, so the canvas must be square.
IconImage Icon(const Canvas& canvas, int bitsPerPixel, const Bytes& table, const Bytes& colours,
               const Bytes& mask) {
  IconImage image{canvas.Width(), bitsPerPixel, {}};
  // The height counts colour and mask rows together, so a 48-pixel icon says 96. The image size
  // leaves out the colour table.
  AppendInfoHeader(image.data, canvas.Width(), 2 * canvas.Height(), bitsPerPixel,
                   colours.size() + mask.size());
  for (const Bytes* part : {&table, &colours, &mask})
    image.data.insert(image.data.end(), part->begin(), part->end());
  return image;
}

Rgb Opaque(Colour c) { return {Channel(c.r), Channel(c.g), Channel(c.b)}; }

// The part of an icon directory entry that group resources and .ico files share.
void AppendIconEntry(Bytes& out, const IconImage& image) {
  // A size of 256 wraps to 0 in the byte, which is how the format writes 256; larger sizes do not
  // fit.
  out.push_back(static_cast<std::uint8_t>(image.size));
  out.push_back(static_cast<std::uint8_t>(image.size));
  out.push_back(0);  // colour count: 0 for 256 colours and more
  out.push_back(0);
  AppendWord(out, 1);  // planes
  AppendWord(out, static_cast<std::uint16_t>(image.bitsPerPixel));
  AppendDword(out, static_cast<std::uint32_t>(image.data.size()));
}

void AppendIconDirectoryHeader(Bytes& out, std::size_t count) {
  AppendWord(out, 0);
  AppendWord(out, 1);  // icons
  AppendWord(out, static_cast<std::uint16_t>(count));
}

}  // namespace

Bytes Dib24(const Canvas& canvas) {
  Bytes rows = Rows(canvas.Width(), canvas.Height(), 24, [&](int x, int y, std::uint8_t* row) {
    // Channels are stored blue first, and alpha is dropped.
    const Rgb c = Opaque(canvas.At(x, y));
    row[3 * x] = c[2];
    row[3 * x + 1] = c[1];
    row[3 * x + 2] = c[0];
  });
  Bytes dib;
  AppendInfoHeader(dib, canvas.Width(), canvas.Height(), 24, rows.size());
  dib.insert(dib.end(), rows.begin(), rows.end());
  return dib;
}

Bytes BitmapFile(std::span<const std::uint8_t> dib) {
  Bytes file{'B', 'M'};
  AppendDword(file, static_cast<std::uint32_t>(14 + dib.size()));
  AppendDword(file, 0);
  // Pixels follow the header and the colour table (none at 24 bits per pixel).
  const std::uint32_t bitsPerPixel = platform::ReadWord(dib, 14);
  const std::uint32_t tableEntries = bitsPerPixel <= 8 ? 1u << bitsPerPixel : 0;
  // This is 54 at 24 bits; at 8 bits the 1024-byte table moves it to 1078.
  AppendDword(file, 14 + 40 + 4 * tableEntries);
  file.insert(file.end(), dib.begin(), dib.end());
  return file;
}

IconImage IconImage32(const Canvas& canvas) {
  Bytes colours = Rows(canvas.Width(), canvas.Height(), 32, [&](int x, int y, std::uint8_t* row) {
    const Colour c = canvas.At(x, y);
    const std::uint8_t alpha = Channel(c.a);
    if (alpha == 0) return;  // fully transparent pixels stay black
    const Rgb rgb = Opaque(c);
    row[4 * x] = rgb[2];
    row[4 * x + 1] = rgb[1];
    row[4 * x + 2] = rgb[0];
    row[4 * x + 3] = alpha;
  });
  // Channel rounds an alpha below 0.5 / 255 to 0, so this threshold masks exactly the pixels the
  // callback skipped.
  return Icon(canvas, 32, {}, colours, AndMask(canvas, 0.5 / 255));
}

IconImage IconImage8(const Canvas& canvas) {
  constexpr double kOpaqueFrom = 0.5;
  std::vector<Rgb> opaque;
  for (int y = 0; y < canvas.Height(); ++y)
    for (int x = 0; x < canvas.Width(); ++x)
      if (canvas.At(x, y).a >= kOpaqueFrom) opaque.push_back(Opaque(canvas.At(x, y)));
  // Entry 0 is black, for the left-out pixels; the picture's own colours follow.
  std::vector<Rgb> palette{{0, 0, 0}};
  // Asking for 255 leaves room for entry 0 within the 256 a byte can index. A shorter result is
  // padded with black below.
  for (const Rgb& c : ReducedPalette(opaque, 255)) palette.push_back(c);
  palette.resize(256, Rgb{0, 0, 0});

  Bytes table;
  for (const Rgb& c : palette) table.insert(table.end(), {c[2], c[1], c[0], 0});
  Bytes indices = Rows(canvas.Width(), canvas.Height(), 8, [&](int x, int y, std::uint8_t* row) {
    const Colour c = canvas.At(x, y);
    // The search starts at 1, so a drawn black pixel does not use the entry reserved for left-out
    // ones.
    if (c.a >= kOpaqueFrom) row[x] = static_cast<std::uint8_t>(NearestIndex(palette, Opaque(c), 1));
  });
  return Icon(canvas, 8, table, indices, AndMask(canvas, kOpaqueFrom));
}

Bytes GroupIconDirectory(std::span<const IconImage> images, std::uint16_t firstId) {
  Bytes group;
  AppendIconDirectoryHeader(group, images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    AppendIconEntry(group, images[i]);
    AppendWord(group, static_cast<std::uint16_t>(firstId + i));
  }
  return group;
}

Bytes IconFile(std::span<const IconImage> images) {
  Bytes file;
  AppendIconDirectoryHeader(file, images.size());
  // The header has 6 bytes and an entry 16: 12 shared ones and the 4-byte offset. With two images
  // the data starts at 38.
  std::size_t offset = 6 + 16 * images.size();
  for (const IconImage& image : images) {
    AppendIconEntry(file, image);
    AppendDword(file, static_cast<std::uint32_t>(offset));
    offset += image.data.size();
  }
  // The order must match the entries, or the offsets would point to the wrong images.
  for (const IconImage& image : images)
    file.insert(file.end(), image.data.begin(), image.data.end());
  return file;
}

}  // namespace ozmira::resources
