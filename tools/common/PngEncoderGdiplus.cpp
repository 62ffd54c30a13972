#include <windows.h>
// After windows.h: GDI+ builds on its types.
#include <gdiplus.h>
#include <objidl.h>

#include "tools/common/PngEncoder.h"

namespace ozmira {
namespace {

// GDI+'s built-in PNG encoder.
constexpr CLSID kPngEncoder = {
    0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

// The encoded bytes that `stream` holds.
bool StreamBytes(IStream* stream, std::vector<unsigned char>& file) {
  LARGE_INTEGER start{};
  ULARGE_INTEGER size{};
  if (stream->Seek(start, STREAM_SEEK_END, &size) != S_OK ||
      stream->Seek(start, STREAM_SEEK_SET, nullptr) != S_OK)
    return false;
  file.resize(static_cast<std::size_t>(size.QuadPart));
  ULONG read = 0;
  return stream->Read(file.data(), static_cast<ULONG>(file.size()), &read) == S_OK &&
         read == file.size();
}

}  // namespace

// The pixels are already GDI+'s 32-bit RGB layout: B, G, R and an unused byte.
bool EncodePng(int width, int height, const std::vector<std::uint32_t>& pixels,
               std::vector<unsigned char>& file) {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return false;
  bool encoded = false;
  IStream* stream = nullptr;
  if (CreateStreamOnHGlobal(nullptr, TRUE, &stream) == S_OK) {
    {
      Gdiplus::Bitmap bitmap(width, height, width * 4, PixelFormat32bppRGB,
                             reinterpret_cast<BYTE*>(const_cast<std::uint32_t*>(pixels.data())));
      encoded =
          bitmap.Save(stream, &kPngEncoder, nullptr) == Gdiplus::Ok && StreamBytes(stream, file);
    }
    stream->Release();
  }
  Gdiplus::GdiplusShutdown(token);
  return encoded;
}

}  // namespace ozmira
