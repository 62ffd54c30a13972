// Device-dependent bitmaps: colour (32 bits per pixel, like the screen) or monochrome.
#pragma once

#include <memory>
#include <utility>

#include "platform/posix/gdi/objects.h"
#include "platform/posix/gdi/surface.h"

namespace ozmira::platform::gdi {

class DeviceContext;

// Largest bitmap side and area the engine makes; larger requests fail.
inline constexpr int kMaxBitmapSide = 16384;
inline constexpr long long kMaxBitmapPixels = 1LL << 26;

struct Bitmap : Object {
  static constexpr Kind kKind = Kind::Bitmap;
  Bitmap() : Object(kKind) {}
  ~Bitmap() override { KeepPixels(std::move(image.pixels)); }

  Surface image;
  bool monochrome = false;
  DeviceContext* selectedInto = nullptr;  // the memory context holding it, if any
};

// Rows of a device-dependent bitmap's bits are padded to 16 bits.
inline std::size_t DeviceRowBytes(int width, int bitsPerPixel) {
  return (static_cast<std::size_t>(width) * bitsPerPixel + 15) / 16 * 2;
}

// A black bitmap, or null when the size is out of range or memory runs out.
std::unique_ptr<Bitmap> MakeBitmap(int width, int height, bool monochrome);

// The 1×1 monochrome bitmap every memory context starts with (a stock object).
Bitmap* DefaultBitmap();

}  // namespace ozmira::platform::gdi
