/*
 * Turns 0x00RRGGBB pixels into PNG bytes, and moves a finished file over an existing one.
 * EncodePng repacks the pixels, runs one chain of COM calls in which a step is reached only if the
 * ones before it succeeded, then copies the result out of the stream's memory. The interfaces must
 * be gone before COM is closed, which the inner block ensures.
 */
#include "tools/common/PngEncoding.h"

#define WIN32_LEAN_AND_MEAN
#include <wincodec.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

namespace ozmira {
namespace {

// Releases a COM interface when it goes.
template <typename Interface>
struct Held {
  Interface* pointer = nullptr;
  ~Held() {
    if (pointer) pointer->Release();
  }
  Interface** out() { return &pointer; }
  Interface* operator->() const { return pointer; }
};

}  // namespace

// Through the system's imaging component, which every Windows has: a PNG encoder
// writing 24-bit rows (blue, green, red) into a stream in memory.
bool EncodePng(int width, int height, const std::vector<std::uint32_t>& pixels,
               std::vector<unsigned char>& file) {
  // RPC_E_CHANGED_MODE means that this thread already runs COM in the other threading mode. COM is
  // usable then, but this call took no reference, so CoUninitialize below is skipped.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(com) && com != RPC_E_CHANGED_MODE) return false;
  bool encoded = false;
  {
    std::vector<unsigned char> bgr;
    bgr.reserve(pixels.size() * 3);
    // Lowest byte first: 0x00112233 becomes 33 22 11. Rows follow each other without padding,
    // hence a stride of width * 3.
    for (std::uint32_t p : pixels)
      bgr.insert(bgr.end(), {static_cast<unsigned char>(p), static_cast<unsigned char>(p >> 8),
                             static_cast<unsigned char>(p >> 16)});
    const UINT stride = static_cast<UINT>(width) * 3;
    Held<IWICImagingFactory> factory;
    Held<IStream> stream;
    Held<IWICBitmapEncoder> encoder;
    Held<IWICBitmapFrameEncode> frame;
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    HGLOBAL memory = nullptr;
    // SetPixelFormat may put the nearest format it supports into `format`, so the result is
    // compared: rows in another layout would be misread. Both commits must come before the memory
    // is read, the frame's first.
    encoded = SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IWICImagingFactory,
                                         reinterpret_cast<void**>(factory.out()))) &&
              SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, stream.out())) &&
              SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out())) &&
              SUCCEEDED(encoder->Initialize(stream.pointer, WICBitmapEncoderNoCache)) &&
              SUCCEEDED(encoder->CreateNewFrame(frame.out(), nullptr)) &&
              SUCCEEDED(frame->Initialize(nullptr)) &&
              SUCCEEDED(frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height))) &&
              SUCCEEDED(frame->SetPixelFormat(&format)) && format == GUID_WICPixelFormat24bppBGR &&
              SUCCEEDED(frame->WritePixels(static_cast<UINT>(height), stride,
                                           static_cast<UINT>(bgr.size()), bgr.data())) &&
              SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit()) &&
              SUCCEEDED(GetHGlobalFromStream(stream.pointer, &memory));
    if (encoded) {
      // The stream's own size is used because the memory block behind it can be larger than what
      // was written. The stream owns that block and frees it on its last release, so it is only
      // unlocked here.
      STATSTG status{};
      encoded = SUCCEEDED(stream->Stat(&status, STATFLAG_NONAME));
      const void* bytes = encoded ? GlobalLock(memory) : nullptr;
      if (bytes) {
        const auto* first = static_cast<const unsigned char*>(bytes);
        file.assign(first, first + status.cbSize.QuadPart);
        GlobalUnlock(memory);
      }
      encoded = bytes != nullptr;
    }
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return encoded;
}

// The C runtime's rename never replaces a file that exists.
bool RenameOver(const std::string& from, const std::string& to) {
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  // The Windows error is passed on through errno: access denied as EACCES, everything else as EIO.
  errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
  return false;
}

}  // namespace ozmira
