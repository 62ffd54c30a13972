#include "tools/driver/SimulationLoop.h"

#include <optional>
#include <string>

#include "tools/driver/CameraImage.h"
#include "tools/driver/HostileLengths.h"
#include "tools/driver/Simulation.h"
#include "tools/driver/Timeline.h"

namespace ozmira::driver {
namespace {

class Simulation {
 public:
  Simulation(DriverLoop& loop, Handsets handsets) : loop_(loop), handsets_(handsets) {}

  // Moves the handsets to `seconds` and publishes the update.
  void Update(double seconds) {
    SharedData& data = loop_.data();
    if (!loop_.state().stopped) {
      if (handsets_.scenario) {
        handsets_.scenario->Apply(data, seconds);
      } else {
        const bool follows = handsets_.mouse != nullptr;
        AnimateHandsets(data, seconds, follows ? std::optional(kFollowedHandset) : std::nullopt);
        if (follows) handsets_.mouse->Follow(data);
      }
      PublishReadings(data, updates_);
    }
    DrawCameraImage(data, loop_.state().camera,
                    loop_.options().hostileLengths
                        ? std::optional(HostileLength(kImageDataSize, updates_))
                        : std::nullopt);
    ++updates_;
  }

  // Carries out a test's command at schedule step `step`; "" or why not.
  std::string Take(const ControlCommand& command, double step, Timeline& time) {
    if (SteerTimeline(command, time, step, loop_.options().rate)) return "";
    // The animation and the mouse would undo an action at the next update.
    if (!handsets_.scenario)
      return "the handsets follow the animation or the mouse; actions need --scenario";
    ApplyStep(loop_.data(), command.action);
    return "";
  }

 private:
  DriverLoop& loop_;
  Handsets handsets_;
  long updates_ = 0;
};

}  // namespace

void RunSimulation(DriverLoop& loop, Handsets handsets) {
  Simulation simulation(loop, handsets);
  const double rate = loop.options().rate;
  // What a client that comes before the play begins finds: the state of time 0.
  simulation.Update(0);
  if (!loop.AwaitFirstClient()) return;
  DriverClock& clock = loop.clock();
  const Schedule schedule(clock.Now(), rate);
  Timeline time;  // in steps of the schedule
  time.Begin(0);
  for (std::uint64_t step = 0;;) {
    const std::uint64_t now = clock.Now();
    const auto at = static_cast<double>(step);
    loop.TakeCommands(
        [&](const ControlCommand& command) { return simulation.Take(command, at, time); });
    // The simulation's time is the moment the update is due, so that its readings are
    // evenly spaced however late the driver woke: steps over the rate, not due times in
    // whole microseconds, whose rounding would put the readings off their curves (and a
    // recording of them, which follows the curves, in far more bytes).
    const double seconds = time.At(at) / rate;
    simulation.Update(seconds);
    loop.ReportCommands();
    loop.ServeRequests(now, seconds);
    step = schedule.NextAfter(now);
    if (!clock.WaitUntil(schedule.DueAt(step))) return;
  }
}

}  // namespace ozmira::driver
