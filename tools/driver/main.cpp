// ozmira-driver: the simulated driver process. Creates the block, animates four
// handsets (or plays a scenario, follows the mouse, or replays a recording), draws the
// camera image, serves request flags, and removes the block when it ends.
#include <memory>
#include <optional>
#include <stdexcept>

#include "tools/common/LineText.h"
#include "tools/driver/Background.h"
#include "tools/driver/ControlChannel.h"
#include "tools/driver/DriverBlock.h"
#include "tools/driver/DriverLoop.h"
#include "tools/driver/DriverOptions.h"
#include "tools/driver/LoadSavedSettings.h"
#include "tools/driver/Log.h"
#include "tools/driver/MouseFollow.h"
#include "tools/driver/ProfileFile.h"
#include "tools/driver/ReplayLoop.h"
#include "tools/driver/Scenario.h"
#include "tools/driver/Simulation.h"
#include "tools/driver/SimulationLoop.h"
#include "tools/driver/StopRequest.h"
#include "tools/recording/Report.h"

namespace ozmira::driver {
namespace {

// Plays what the options say until a stop request; the exit status. The block is gone
// when it returns.
int Run(const DriverOptions& options) {
  // Read the script or the recording and open the display before the block exists,
  // so that a mistake never leaves a driver that runs without doing what was asked.
  std::optional<Scenario> scenario;
  if (!options.scenario.empty()) scenario = Scenario::Load(options.scenario);
  std::optional<Replay> replay;
  if (!options.replay.empty())
    replay.emplace(recording::OpenReplay(options.replay), options.speed, options.loop);
  std::unique_ptr<MouseFollower> mouse;
  if (options.followMouse) mouse = std::make_unique<MouseFollower>();
  ControlChannel control(options.control);

  DriverBlock block;
  if (replay) {
    replay->Start(block.data());
  } else {
    StartDevice(block.data());
    // Before the block is published, so that no reader sees the defaults first.
    if (!options.noProfile) LoadSavedSettings(block.data(), ProfileFile(options.profile));
  }
  if (options.startOnConnect) block.WatchForClients();
  block.Publish();
  if (replay)
    Log("block %s ready, replaying %s", block.name().c_str(),
        EscapedForLine(options.replay).c_str());
  else
    Log("block %s ready, %.0f updates per second", block.name().c_str(), options.rate);
  ReportReady();

  SystemClock clock;
  // Once published, the block that the library sees.
  DriverLoop loop(block.data(), options, clock, control,
                  options.startOnConnect ? [&block] { return block.FirstClientCame(); }
                                         : std::function<bool()>());
  if (replay) return RunReplay(loop, *replay);
  RunSimulation(loop, {scenario ? &*scenario : nullptr, mouse.get()});
  return 0;
}

}  // namespace
}  // namespace ozmira::driver

int main(int argc, char** argv) {
  using namespace ozmira::driver;
  int exitStatus = 0;
  std::optional<DriverOptions> options = ParseDriverOptions(argc, argv, exitStatus);
  if (!options) return exitStatus;
  if (options->stop) return StopRunningDriver();
  if (options->background) DetachIntoBackground();
  WatchForStopRequests();
  try {
    exitStatus = Run(*options);
    Log("stopped, block removed");
    return exitStatus;
  } catch (const ScenarioError& mistake) {
    Log("%s", ozmira::EscapedForLine(mistake.what()).c_str());
    return 2;  // what it was given is wrong, as for a wrong option
  } catch (const std::exception& failure) {
    Log("%s", ozmira::EscapedForLine(failure.what()).c_str());
    return 1;
  }
}
