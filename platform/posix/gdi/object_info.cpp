// GetObjectA: the description of a bitmap or font.
#include <cstring>

#include "platform/posix/gdi/bitmap.h"
#include "platform/posix/gdi/font.h"
#include "platform/posix/gdi/gdi.h"

using namespace ozmira::platform::gdi;

namespace {

// Shared size protocol: a null buffer asks for the size, and one too small gets 0 with nothing
// written.
template <class T>
int Describe(const T& description, int bufferSize, LPVOID buffer) {
  constexpr int size = static_cast<int>(sizeof(T));
  if (!buffer) return size;
  if (bufferSize < size) return 0;
  std::memcpy(buffer, &description, sizeof(T));
  return size;
}

}  // namespace

int GetObjectA(HGDIOBJ object, int bufferSize, LPVOID buffer) {
  // Held until the copy is done, so that another thread cannot release the object in between; Find
  // takes the same recursive lock again.
  std::lock_guard guard(Lock());
  if (auto* bitmap = Find<Bitmap>(object)) {
    const int bitsPerPixel = bitmap->monochrome ? 1 : 32;
    // Zeroed first, which leaves bmType 0 and bmBits null.
    BITMAP description{};
    description.bmWidth = bitmap->image.width;
    description.bmHeight = bitmap->image.height;
    description.bmWidthBytes = static_cast<LONG>(DeviceRowBytes(bitmap->image.width, bitsPerPixel));
    description.bmPlanes = 1;
    description.bmBitsPixel = static_cast<WORD>(bitsPerPixel);
    return Describe(description, bufferSize, buffer);
  }
  // Reached only when the handle is no bitmap; other kinds fall through to 0.
  if (auto* font = Find<Font>(object)) return Describe(font->description, bufferSize, buffer);
  return 0;
}
