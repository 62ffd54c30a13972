// ozmira image: the camera image that the driver keeps in the block, as a PNG file.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/cli/CameraFrame.h"
#include "tools/cli/Commands.h"
#include "tools/cli/Formats.h"
#include "tools/common/Png.h"

namespace ozmira::cli {
namespace {

// Bounds both the --scale option and the default worked out from the width.
constexpr int kMaxScale = 64;
constexpr int kTargetWidth = 480;  // the default scale makes the picture about this wide

}  // namespace

const tools::OptionTable kImageOptions = {
    .head =
        "usage: ozmira image --out FILE.png [--scale N]\n"
        "Writes the camera image as a PNG file of 8-bit RGB pixels, each a shade of grey. The\n"
        "image is ImageValue1 x ImageValue2 grey bytes, rows from the top (the simulated\n"
        "driver's format, see docs/driver.md).\n",
    .options = {{"--out", "FILE.png", "where to write it"},
                {"--scale", "N",
                 "draw each camera pixel as N x N, 1 to 64 (default: about 480 wide)"}},
};

// Checks every argument before it connects, so a wrong one exits with 2 even when no driver runs.
// A failed connection, frame or write exits with 1.
int RunImage(const Arguments& arguments) {
  tools::ParsedOptions options;
  if (auto status = ReadOptions("image", kImageOptions, arguments, options)) return *status;
  // The option's range starts at 1, so 0 is free to mean that no scale was given.
  int scale = 0;
  if (!IntegerOption("image", options, "--scale", 1, kMaxScale, "1 to 64", scale)) return 2;
  // A missing --out and an empty one end in the same message.
  const std::string out = options.Value("--out").value_or("");
  if (out.empty()) return ArgumentError("image", "say where to write it with --out FILE.png");
  if (!ConnectToDriver()) return 1;

  const CameraFrame frame = ReadCameraFrame();
  if (!frame.problem.empty()) {
    std::fprintf(stderr, "ozmira image: %s\n", frame.problem.c_str());
    return 1;
  }
  const int width = frame.width, height = frame.height;
  const std::vector<unsigned char>& grey = frame.grey;
  // The division rounds down, so the picture is at most 480 wide unless the image itself is wider:
  // width 100 gives scale 4 and 400 pixels, width 640 gives 0, raised to 1. Width 5 would give 96
  // and is held to 64. The width must not be 0 here.
  if (scale == 0) scale = std::max(1, std::min(kMaxScale, kTargetWidth / width));
  std::vector<std::uint32_t> pixels;
  // Goes row by row from the top and finds the camera pixel by dividing both coordinates by the
  // scale: at width 100 and scale 4, x 9 and y 5 read grey[1 * 100 + 2]. The factor 0x010101
  // copies the grey value into three bytes, so 0x80 becomes 0x808080.
  for (int y = 0; y < height * scale; ++y)
    for (int x = 0; x < width * scale; ++x)
      pixels.push_back(0x010101u * grey[static_cast<std::size_t>((y / scale) * width + x / scale)]);
  if (std::string why; !WritePng(out, width * scale, height * scale, pixels, &why)) {
    std::fprintf(stderr, "ozmira image: not written: %s\n", why.c_str());
    return 1;
  }
  std::printf("wrote %s: %dx%d camera image, each pixel %dx%d (%dx%d)\n", out.c_str(), width,
              height, scale, scale, width * scale, height * scale);
  return 0;
}

}  // namespace ozmira::cli
