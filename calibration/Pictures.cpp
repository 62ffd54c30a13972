#include "calibration/Pictures.h"

#include <cstdint>
#include <cstdlib>

namespace ozmira {
namespace {

constexpr DWORD kAndNotSource = 0x220326;  // destination AND NOT source

// Whether a packed bitmap of `size` bytes holds its header, its colour table and every
// row its header describes; gives the offset of the rows.
bool PackedBitmapFits(const BITMAPINFOHEADER& header, std::uint64_t size, std::uint64_t& rows) {
  if (size < sizeof header || header.biSize < sizeof header) return false;
  std::uint64_t entries = header.biClrUsed;
  if (entries == 0 && header.biBitCount <= 8) entries = std::uint64_t{1} << header.biBitCount;
  rows = sizeof header + 4 * entries;
  const std::uint64_t width = static_cast<std::uint64_t>(std::llabs(header.biWidth));
  const std::uint64_t height = static_cast<std::uint64_t>(std::llabs(header.biHeight));
  const std::uint64_t stride = (width * header.biBitCount + 31) / 32 * 4;
  return rows <= size && (height == 0 || stride <= (size - rows) / height);
}

}  // namespace

HBITMAP LoadBitmapResource(HINSTANCE instance, int id) {
  // A null instance would name the application's own file, whose bitmap of that number
  // is not ours to draw.
  if (!instance) return nullptr;
  HRSRC found = FindResourceA(instance, MAKEINTRESOURCEA(id), RT_BITMAP);
  HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
  const auto* bytes = static_cast<const unsigned char*>(LockResource(loaded));
  if (!bytes) return nullptr;
  const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(bytes);
  std::uint64_t rows = 0;
  HBITMAP bitmap = nullptr;
  if (PackedBitmapFits(*header, SizeofResource(instance, found), rows)) {
    HDC screen = GetDC(nullptr);
    bitmap = CreateDIBitmap(screen, header, CBM_INIT, bytes + rows,
                            reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
  }
  FreeResource(loaded);
  return bitmap;
}

HBITMAP MakeTransparentMask(HBITMAP picture, COLORREF colour) {
  BITMAP size{};
  GetObjectA(picture, sizeof size, &size);
  HBITMAP mask = CreateBitmap(size.bmWidth, size.bmHeight, 1, 1, nullptr);
  HDC pictureDC = CreateCompatibleDC(nullptr);
  HDC maskDC = CreateCompatibleDC(nullptr);
  HGDIOBJ pictureBefore = SelectObject(pictureDC, picture);
  HGDIOBJ maskBefore = SelectObject(maskDC, mask);
  SetBkColor(pictureDC, colour);
  // Colour to monochrome: the background colour becomes white, all else black.
  BitBlt(maskDC, 0, 0, size.bmWidth, size.bmHeight, pictureDC, 0, 0, SRCCOPY);
  // Monochrome to colour: white reads as the background colour, black as black, so the
  // transparent pixels of the picture turn black and the others stay.
  BitBlt(pictureDC, 0, 0, size.bmWidth, size.bmHeight, maskDC, 0, 0, kAndNotSource);
  SelectObject(pictureDC, pictureBefore);
  SelectObject(maskDC, maskBefore);
  DeleteDC(pictureDC);
  DeleteDC(maskDC);
  return mask;
}

HBITMAP MakeArrowMask(HBITMAP arrow) {
  if (!arrow) return nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ before = SelectObject(dc, arrow);
  COLORREF background = GetPixel(dc, 0, 0);
  SelectObject(dc, before);
  DeleteDC(dc);
  return MakeTransparentMask(arrow, background);
}

}  // namespace ozmira
