// Infrared codes in both directions and the camera image. IRCode is the tail of
// InfoReply, so a code and an information reply share their bytes.
#include <cstring>

#include "OzmiraDev.h"
#include "device/BoundedCopy.h"
#include "device/Request.h"

using namespace ozmira;

namespace {

template <class T>
void Hand(T* output, T value) {
  if (output) *output = value;
}

}  // namespace

extern "C" {

int OZ_GetIRCode(unsigned char* buffer, int* length) {
  std::size_t copied = 0;
  if (SharedData* view = RaiseRequest(&SharedData::IRCodeRequest)) {
    WaitForReply();
    copied = CopyBounded(view->IRCode(), Load(view->IRCodeLength), kIRCodeSize, buffer);
  }
  Hand(length, static_cast<int>(copied));
  return 1;
}

// The whole area is cleared first, so no byte of an earlier code or reply lingers
// behind the new code; the length stored is the number of bytes actually taken.
int OZ_SendIRCode(const unsigned char* data, int length) {
  RaiseRequest(&SharedData::SendIRCodeRequest, [&](SharedData& view) {
    std::uint8_t* code = view.IRCode();
    std::memset(code, 0, kIRCodeSize);
    std::size_t count = data ? BoundedLength(length, kIRCodeSize) : 0;
    Store(view.IRCodeLength, static_cast<std::int32_t>(count));
    if (count) std::memcpy(code, data, count);
  });
  return 1;
}

// No request and no wait: whatever image the driver last left in the block.
int OZ_Image(int* value1, int* value2, int* length, unsigned char* buffer) {
  SharedData* view = CurrentView();
  Hand(value1, view ? static_cast<int>(Load(view->ImageValue1)) : 0);
  Hand(value2, view ? static_cast<int>(Load(view->ImageValue2)) : 0);
  std::size_t copied =
      view ? CopyBounded(view->ImageData, Load(view->ImageLength), kImageDataSize, buffer) : 0;
  Hand(length, static_cast<int>(copied));
  return 1;
}

}  // extern "C"
