// ozmira-driver: the simulated driver process. Creates the block, animates four
// handsets (or plays a scenario, follows the mouse, or replays a recording), draws the
// camera image, serves request flags, and removes the block when it ends.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>

#include "tools/recording/Report.h"
#include "tools/driver/Background.h"
#include "tools/driver/CameraImage.h"
#include "tools/driver/Clock.h"
#include "tools/driver/DeviceState.h"
#include "tools/driver/DriverBlock.h"
#include "tools/driver/DriverOptions.h"
#include "tools/driver/HostileLengths.h"
#include "tools/driver/MouseFollow.h"
#include "tools/driver/ProfileFile.h"
#include "tools/driver/Replay.h"
#include "tools/driver/Requests.h"
#include "tools/driver/LoadSavedSettings.h"
#include "tools/driver/Scenario.h"
#include "tools/driver/Simulation.h"
#include "tools/driver/StopRequest.h"

int main(int argc, char** argv) {
  using namespace ozmira::driver;
  int exitStatus = 0;
  std::optional<DriverOptions> options = ParseDriverOptions(argc, argv, exitStatus);
  if (!options) return exitStatus;
  exitStatus = 0;
  if (options->stop) return StopRunningDriver();
  if (options->background) DetachIntoBackground();

  WatchForStopRequests();

  try {
    // Read the script or the recording and open the display before the block exists,
    // so that a mistake never leaves a driver that runs without doing what was asked.
    std::optional<Scenario> scenario;
    if (!options->scenario.empty()) scenario = Scenario::Load(options->scenario);
    std::optional<Replay> replay;
    if (!options->replay.empty())
      replay.emplace(ozmira::recording::OpenReplay(options->replay), options->speed, options->loop);
    std::unique_ptr<MouseFollower> mouse;
    if (options->followMouse) mouse = std::make_unique<MouseFollower>();

    DriverBlock block;
    if (replay) {
      replay->Start(block.data(), NowMicros());
    } else {
      StartDevice(block.data());
      // Before the block is published, so that no reader sees the defaults first.
      if (!options->noProfile) LoadSavedSettings(block.data(), ProfileFile(options->profile));
    }
    block.Publish();
    // Once published, the block that the library sees.
    ozmira::SharedData& data = block.data();
    DeviceState state;
    if (replay)
      std::fprintf(stderr, "ozmira-driver: block %s ready, replaying %s\n", block.name().c_str(),
                   options->replay.c_str());
    else
      std::fprintf(stderr, "ozmira-driver: block %s ready, %.0f updates per second\n",
                   block.name().c_str(), options->rate);
    ReportReady();
    const std::uint64_t start = NowMicros();
    const Schedule schedule(start, options->rate);
    std::uint64_t step = 0;  // of the schedule: the update due now
    for (long update = 0; !StopRequested();) {
      const std::uint64_t now = NowMicros();
      // The simulation's time is the moment the update is due, so that its readings are
      // evenly spaced however late the driver woke: the step over the rate itself, not its
      // due time in whole microseconds, whose rounding would put the readings off their
      // curves (and a recording of them, which follows the curves, in far more bytes).
      const double seconds = static_cast<double>(step) / options->rate;
      step = schedule.NextAfter(now);
      std::uint64_t wake = schedule.DueAt(step);
      if (replay) {
        // The recording holds the camera image too; requests are still served.
        if (!state.stopped)
          if (auto frameDue = replay->Play(data, now)) wake = std::min(wake, *frameDue);
        if (!replay->failure().empty() && !exitStatus) {
          // The rest of the recording cannot be read: the block keeps its last whole
          // frame, and the driver's end says that not all was played.
          std::fprintf(stderr, "ozmira-driver: %s; the replay stopped there\n",
                       replay->failure().c_str());
          exitStatus = 1;
        }
      } else {
        if (!state.stopped) {
          if (scenario) {
            scenario->Apply(data, seconds);
          } else {
            AnimateHandsets(data, seconds, mouse ? std::optional(kFollowedHandset) : std::nullopt);
            if (mouse) mouse->Follow(data);
          }
          PublishReadings(data, update);
        }
        DrawCameraImage(data, state.camera,
                        options->hostileLengths
                            ? std::optional(HostileLength(ozmira::kImageDataSize, update))
                            : std::nullopt);
        ++update;
      }
      ServeRequests(data, state, *options, now / 1000, seconds);
      SleepUntilMicros(wake);
    }
    std::fprintf(stderr, "ozmira-driver: stopped, block removed\n");
    return exitStatus;
  } catch (const ScenarioError& mistake) {
    std::fprintf(stderr, "ozmira-driver: %s\n", mistake.what());
    return 2;  // what it was given is wrong, as for a wrong option
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "ozmira-driver: %s\n", failure.what());
    return 1;
  }
  return 0;
}
