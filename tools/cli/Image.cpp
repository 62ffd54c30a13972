// ozmira image: the camera image that the driver keeps in the block, as a PNG file.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/cli/CameraFrame.h"
#include "tools/cli/Commands.h"
#include "tools/cli/Formats.h"
#include "tools/common/Png.h"

namespace ozmira::cli {
namespace {

constexpr int kMaxScale = 64;
constexpr int kTargetWidth = 480;  // the default scale makes the picture about this wide

const char kUsage[] =
    "usage: ozmira image --out FILE.png [--scale N]\n"
    "Writes the camera image as a grey PNG. The image is ImageValue1 x ImageValue2 grey\n"
    "bytes, rows from the top (the simulated driver's format, see docs/driver.md).\n"
    "  --out FILE.png  where to write it\n"
    "  --scale N       draw each camera pixel as N x N, 1 to 64 (default: about 480 wide)\n";

}  // namespace

int RunImage(const Arguments& arguments) {
  std::string out;
  int scale = 0;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--out") {
      std::optional<std::string> value = OptionValue("image", arguments, i);
      if (!value) return 2;
      out = *value;
    } else if (arg == "--scale") {
      std::optional<int> value = IntegerOption("image", arguments, i, 1, kMaxScale, "1 to 64");
      if (!value) return 2;
      scale = *value;
    } else {
      return ArgumentError("image", "unknown argument '" + arg + "'");
    }
  }
  if (out.empty()) return ArgumentError("image", "say where to write it with --out FILE.png");
  if (!ConnectToDriver()) return 1;

  const CameraFrame frame = ReadCameraFrame();
  if (!frame.problem.empty()) {
    std::fprintf(stderr, "ozmira image: %s\n", frame.problem.c_str());
    return 1;
  }
  const int width = frame.width, height = frame.height;
  const std::vector<unsigned char>& grey = frame.grey;
  if (scale == 0) scale = std::max(1, std::min(kMaxScale, kTargetWidth / width));
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < height * scale; ++y)
    for (int x = 0; x < width * scale; ++x)
      pixels.push_back(0x010101u * grey[static_cast<std::size_t>((y / scale) * width + x / scale)]);
  if (!WritePng(out, width * scale, height * scale, pixels)) {
    std::fprintf(stderr, "ozmira image: cannot write %s: %s\n", out.c_str(), std::strerror(errno));
    return 1;
  }
  std::printf("wrote %s: %dx%d camera image, each pixel %dx%d (%dx%d)\n", out.c_str(), width,
              height, scale, scale, width * scale, height * scale);
  return 0;
}

}  // namespace ozmira::cli
