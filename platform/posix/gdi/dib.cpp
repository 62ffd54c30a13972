// Bitmaps made from device-independent bitmaps: CreateDIBitmap and packed bitmaps.
#include <new>

#include "platform/posix/gdi/bitmap.h"
#include "platform/posix/gdi/dc.h"
#include "platform/posix/gdi/dib_format.h"
#include "platform/posix/gdi/gdi.h"

using namespace ozmira::platform::gdi;

namespace {

// The depth of bitmaps made for this context: a null context stands for the screen.
std::optional<bool> MonochromeFor(HDC handle) {
  if (!handle) return false;
  auto* dc = Find<DeviceContext>(handle);
  if (!dc) return std::nullopt;
  return dc->monochrome;
}

HBITMAP MakeFromRows(bool monochrome, const DibLayout& layout, const RGBQUAD* table,
                     const std::uint8_t* rows) {
  auto bitmap = MakeBitmap(layout.width, layout.height, monochrome);
  if (!bitmap) return nullptr;
  try {
    bitmap->image.pixels = DecodeDibRows(layout, table, rows);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  if (monochrome)
    for (Pixel& pixel : bitmap->image.pixels) pixel = ToMonochrome(pixel);
  return Register<HBITMAP>(std::move(bitmap));
}

}  // namespace

HBITMAP CreateDIBitmap(HDC handle, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
  std::lock_guard guard(Lock());
  const auto monochrome = MonochromeFor(handle);
  if (!monochrome || !header) return nullptr;
  const auto size = CheckDibHeader(*header);
  if (!size) return nullptr;
  if (!(init & CBM_INIT))
    return Register<HBITMAP>(MakeBitmap(size->width, size->height, *monochrome));
  if (!bits || !info || usage != DIB_RGB_COLORS) return nullptr;
  const auto layout = CheckDibHeader(info->bmiHeader);
  // The rows are taken as they are: the header and the rows' description must agree.
  if (!layout || layout->width != size->width || layout->height != size->height) return nullptr;
  const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const std::uint8_t*>(info) +
                                                       layout->headerBytes);
  return MakeFromRows(*monochrome, *layout, table, static_cast<const std::uint8_t*>(bits));
}

namespace ozmira::platform {

HBITMAP CreateDIBitmapFromPacked(HDC handle, const void* data, std::size_t size) {
  std::lock_guard guard(Lock());
  const auto monochrome = MonochromeFor(handle);
  const auto header = ReadDibHeader(data, size);
  if (!monochrome || !header) return nullptr;
  const auto layout = CheckDibHeader(*header);
  if (!layout || layout->RowsOffset() > size || layout->rowBytes > size - layout->RowsOffset())
    return nullptr;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // Colour table entries are read one byte at a time, so any alignment is fine.
  return MakeFromRows(*monochrome, *layout,
                      reinterpret_cast<const RGBQUAD*>(bytes + layout->headerBytes),
                      bytes + layout->RowsOffset());
}

}  // namespace ozmira::platform
