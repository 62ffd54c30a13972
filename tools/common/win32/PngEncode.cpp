#include "tools/common/PngEncode.h"

#include <windows.h>
// after windows.h, which it needs
#include <gdiplus.h>

namespace ozmira {
namespace {

// The PNG encoder's class identifier, fixed by the platform.
constexpr CLSID kPngEncoder = {
    0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};

// Copies what `stream` holds into `file`.
bool ReadStream(IStream* stream, std::vector<unsigned char>& file) {
  ULARGE_INTEGER end{};
  if (stream->Seek({}, STREAM_SEEK_END, &end) != S_OK || end.QuadPart > 0x7fffffff) return false;
  file.resize(static_cast<std::size_t>(end.QuadPart));
  ULONG read = 0;
  return stream->Seek({}, STREAM_SEEK_SET, nullptr) == S_OK &&
         stream->Read(file.data(), static_cast<ULONG>(file.size()), &read) == S_OK &&
         read == file.size();
}

}  // namespace

bool EncodePng(int width, int height, const std::vector<std::uint32_t>& pixels,
               std::vector<unsigned char>& file) {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return false;
  bool encoded = false;
  IStream* stream = nullptr;
  if (CreateStreamOnHGlobal(nullptr, TRUE, &stream) == S_OK) {
    {
      // 0x00RRGGBB in memory is the blue, green, red, unused bytes of a 32-bit RGB bitmap.
      Gdiplus::Bitmap bitmap(width, height, width * 4, PixelFormat32bppRGB,
                             reinterpret_cast<BYTE*>(const_cast<std::uint32_t*>(pixels.data())));
      encoded =
          bitmap.Save(stream, &kPngEncoder, nullptr) == Gdiplus::Ok && ReadStream(stream, file);
    }
    stream->Release();
  }
  Gdiplus::GdiplusShutdown(token);
  return encoded;
}

}  // namespace ozmira
