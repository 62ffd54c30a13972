#include "tools/driver/Simulation.h"

#include <cmath>

#include "shared/FieldAccess.h"

namespace ozmira::driver {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Each handset traces its own Lissajous figure over the camera's area.
struct Path {
  double fx, fy, phase;
};
constexpr Path kPaths[kUserCount] = {
    {0.11, 0.17, 0.0}, {0.07, 0.13, 1.3}, {0.19, 0.05, 2.1}, {0.13, 0.23, 4.0}};

double Wave(double seconds, double frequency, double phase) {
  return std::sin(2 * kPi * frequency * seconds + phase);
}

}  // namespace

void StartDevice(SharedData& block) {
  Store(block.Mx, 1.0);
  Store(block.Bx, 0.0);
  Store(block.My, 1.0);
  Store(block.By, 0.0);
  Store(block.D0, 1.5);
  Store(block.Cpixel, 0.25);
  Store(block.ActivateCursor, 1);
  Store(block.XYCounterMax, 30);
  Store(block.RollCounterMax, 20);
  Store(block.DistanceCounterMax, 25.0);
  Store(block.SubframeInterpolation, 1);
  Store(block.RotationCompensation, std::uint8_t{1});
  Store(block.Sleepingfactor, 3);
  Store(block.DistanceThresh, 0.5);
  Store(block.StabThresh, 2.0);
  Store(block.PowerThresh, 40);
  Store(block.CThetaX, 0.75);
  Store(block.ClickStill, 5);
  Store(block.ReadBufferLengthDelay, 10);
  for (int u = 0; u < kUserCount; ++u) Store(block.Buttons[u], kNothingPressed);
}

void AnimateHandsets(SharedData& block, double seconds, std::optional<int> followed) {
  // The handset in use changes every six seconds, unless one follows the mouse.
  if (!followed)
    Store(block.CurrentUser,
          static_cast<std::int32_t>(static_cast<long>(seconds / 6.0) % kUserCount));
  for (int u = 0; u < kUserCount; ++u) {
    if (u == followed) continue;
    const Path& path = kPaths[u];
    Store(block.RawX[u], kCameraWidth * (0.5 + 0.45 * Wave(seconds, path.fx, path.phase)));
    Store(block.RawY[u], kCameraHeight * (0.5 + 0.45 * Wave(seconds, path.fy, path.phase + 0.7)));
    Store(block.Roll[u], 30.0 * Wave(seconds, 0.05 + 0.02 * u, path.phase));
    Store(block.Distance[u], 2.0 + 0.8 * Wave(seconds, 0.03 + 0.01 * u, path.phase));
    Store(block.ThetaX[u], 0.4 * Wave(seconds, 0.09, path.phase + 0.3));
    // Levels drop out now and then, as when the handset leaves the camera's view.
    bool inView = Wave(seconds, 0.04, path.phase) > -0.9;
    Store(block.Power1[u], inView ? static_cast<std::int32_t>(60 + 20 * Wave(seconds, 0.3, u)) : 0);
    Store(block.Power2[u], inView ? static_cast<std::int32_t>(50 + 20 * Wave(seconds, 0.2, u)) : 0);
    // Every few seconds each handset presses one button for a moment.
    double cycle = std::fmod(seconds + 1.7 * u, 5.0);
    int pressedBit = (static_cast<int>(seconds / 5.0) + u) % 16;
    std::int32_t word = cycle < 0.4 ? (kNothingPressed & ~(1 << pressedBit)) : kNothingPressed;
    Store(block.Buttons[u], word);
  }
}

void PublishReadings(SharedData& block, long step) {
  // The pointer follows the raw position through the mapping in force, so a new
  // calibration shows at once.
  double mx = Load(block.Mx), bx = Load(block.Bx), my = Load(block.My), by = Load(block.By);
  for (int u = 0; u < kUserCount; ++u) {
    Store(block.X[u], mx * Load(block.RawX[u]) + bx);
    Store(block.Y[u], my * Load(block.RawY[u]) + by);
    Store(block.XYCounter[u], static_cast<std::int32_t>((step + 7 * u) % 1000));
  }
  Store(block.IRActive, std::uint8_t{1});
  // The history: slot 0 holds the newest sample, older ones follow.
  for (int s = kHistorySlotCount - 1; s > 0; --s)
    for (int u = 0; u < kUserCount; ++u) {
      HistorySample& to = block.History[s].Sample[u];
      HistorySample& from = block.History[s - 1].Sample[u];
      Store(to.Distance, Load(from.Distance));
      Store(to.Roll, Load(from.Roll));
      Store(to.ThetaX, Load(from.ThetaX));
    }
  for (int u = 0; u < kUserCount; ++u) {
    HistorySample& newest = block.History[0].Sample[u];
    Store(newest.Distance, Load(block.Distance[u]));
    Store(newest.Roll, Load(block.Roll[u]));
    Store(newest.ThetaX, Load(block.ThetaX[u]));
  }
}

}  // namespace ozmira::driver
