/*
 * Renders the handsets' raw positions as bright spots into the shared block's image area.
 * Positions and signal levels are read once before the pixel loops, so one frame shows one set of
 * values. The width, height and length fields are stored after the pixels.
 */
#include "tools/driver/CameraImage.h"

#include <algorithm>
#include <cmath>

#include "shared/FieldAccess.h"
#include "tools/driver/Simulation.h"

namespace ozmira::driver {
namespace {

constexpr double kSpotRadius = 45.0;  // in raw camera units
constexpr double kBackground = 12.0;

}  // namespace

void DrawCameraImage(SharedData& block, const CameraSettings& camera,
                     std::optional<std::int32_t> hostileLength) {
  static_assert(kImageWidth * kImageHeight <= static_cast<int>(kImageDataSize));
  // The default settings, exposure 128 and gain 0, give a factor of 1.
  const double brightness = camera.exposure / 128.0 * (1.0 + camera.gain / 32.0);
  const double cutOff = 2.0 * camera.threshold;
  double spotX[kUserCount], spotY[kUserCount];
  bool inView[kUserCount];
  for (int u = 0; u < kUserCount; ++u) {
    spotX[u] = Load(block.RawX[u]);
    spotY[u] = Load(block.RawY[u]);
    inView[u] = Load(block.Power1[u]) > 0;
  }
  for (int y = 0; y < kImageHeight; ++y)
    for (int x = 0; x < kImageWidth; ++x) {
      // Samples at the pixel's centre, hence the half.
      double rawX = (x + 0.5) * kCameraWidth / kImageWidth;
      double rawY = (y + 0.5) * kCameraHeight / kImageHeight;
      double light = kBackground;
      for (int u = 0; u < kUserCount; ++u) {
        if (!inView[u]) continue;
        double dx = (rawX - spotX[u]) / kSpotRadius, dy = (rawY - spotY[u]) / kSpotRadius;
        // A spot adds 240 at its centre and about 88 at kSpotRadius from it; overlapping spots add
        // up.
        light += 240.0 * std::exp(-(dx * dx + dy * dy));
      }
      light *= brightness;
      // With the default threshold of 10 the cut-off is 20, so the bare background of 12 turns
      // black.
      if (light < cutOff) light = 0;
      Store(block.ImageData[y * kImageWidth + x],
            static_cast<std::uint8_t>(std::clamp(light, 0.0, 255.0)));
    }
  Store(block.ImageValue1, std::int32_t{kImageWidth});
  Store(block.ImageValue2, std::int32_t{kImageHeight});
  Store(block.ImageLength, hostileLength.value_or(kImageWidth * kImageHeight));
}

}  // namespace ozmira::driver
