// Device-dependent bitmaps: making them, the default bitmap, CreateBitmap.
#include "platform/posix/gdi/bitmap.h"

#include <cstring>
#include <new>

#include "platform/posix/gdi/dc.h"
#include "platform/posix/gdi/gdi.h"

namespace ozmira::platform::gdi {

// Gives null both for a size out of range and for exhausted memory, so callers have one failure to
// test.
std::unique_ptr<Bitmap> MakeBitmap(int width, int height, bool monochrome) {
  // The sides are checked first, and the area is multiplied as long long so that it cannot
  // overflow int before the comparison.
  if (width < 1 || height < 1 || width > kMaxBitmapSide || height > kMaxBitmapSide ||
      static_cast<long long>(width) * height > kMaxBitmapPixels)
    return nullptr;
  try {
    auto bitmap = std::make_unique<Bitmap>();
    bitmap->image.width = width;
    bitmap->image.height = height;
    // Zero-filled pixels count as black only while kBlack is 0; another value would need an
    // explicit fill below.
    static_assert(kBlack == 0, "new bitmaps are black");
    const auto count = static_cast<std::size_t>(width) * height;
    bitmap->image.pixels = ZeroPixels(count, count);
    bitmap->monochrome = monochrome;
    return bitmap;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Made on the first call and shared by all later ones; the static initialisation runs once even
// when threads race.
Bitmap* DefaultBitmap() {
  static Bitmap* const bitmap =
      static_cast<Bitmap*>(RegisterStock(MakeBitmap(1, 1, /*monochrome=*/true)));
  return bitmap;
}

}  // namespace ozmira::platform::gdi

using namespace ozmira::platform;
using namespace ozmira::platform::gdi;

namespace {

// Rows are read top first, so the caller's buffer must hold height times rowBytes bytes.
void CopyDeviceBits(Bitmap& bitmap, const unsigned char* bits) {
  Surface& image = bitmap.image;
  const int bitsPerPixel = bitmap.monochrome ? 1 : 32;
  const std::size_t rowBytes = DeviceRowBytes(image.width, bitsPerPixel);
  for (int y = 0; y < image.height; ++y) {
    const unsigned char* row = bits + rowBytes * y;
    Pixel* out = PixelAt(image, 0, y);
    for (int x = 0; x < image.width; ++x) {
      if (bitmap.monochrome) {
        // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5, and a set
        // bit gives white.
        out[x] = (row[x / 8] >> (7 - x % 8) & 1) ? kWhite : kBlack;
      } else {
        std::uint32_t value;
        // Copied bytewise because the caller's buffer need not be aligned for a 32-bit read.
        std::memcpy(&value, row + 4 * x, 4);  // B, G, R, unused: little-endian 0x..RRGGBB
        out[x] = value & kPixelMask;
      }
    }
  }
}

}  // namespace

// Takes one plane of 1 or 32 bits per pixel; with null bits the bitmap stays black.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32)) return nullptr;
  auto bitmap = MakeBitmap(width, height, bitsPerPixel == 1);
  if (!bitmap) return nullptr;
  if (bits) CopyDeviceBits(*bitmap, static_cast<const unsigned char*>(bits));
  return Register<HBITMAP>(std::move(bitmap));
}
