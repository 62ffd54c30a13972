/*
 * Fetches the camera image through OZ_Image into a buffer of kImageDataSize bytes, then cuts that
 * buffer to the reported length once width, height and length agree.
 */
#include "tools/cli/CameraFrame.h"

#include "OzmiraDev.h"
#include "shared/SharedData.h"
#include "tools/cli/Formats.h"

namespace ozmira::cli {

CameraFrame ReadCameraFrame() {
  CameraFrame frame;
  frame.grey.resize(kImageDataSize);
  OZ_Image(&frame.width, &frame.height, &frame.length, frame.grey.data());
  // A refused image leaves grey at kImageDataSize bytes, so callers must look at problem first.
  if (frame.width <= 0 || frame.height <= 0 ||
      static_cast<long>(frame.width) * frame.height != frame.length ||
      static_cast<std::size_t>(frame.length) > kImageDataSize)
    frame.problem = Printf(
        "the driver's image is not a grey frame of ImageValue1 x ImageValue2 bytes (%d x %d, "
        "%d bytes)",
        frame.width, frame.height, frame.length);
  else
    frame.grey.resize(static_cast<std::size_t>(frame.length));
  return frame;
}

}  // namespace ozmira::cli
