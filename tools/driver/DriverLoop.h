// What the replay's loop and the simulation's share: the published block and the
// device's state, the clock they wait on, the request service, the wait for a first
// client (--start-on-connect) and the control commands of a test.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shared/SharedData.h"
#include "tools/driver/Clock.h"
#include "tools/driver/Control.h"
#include "tools/driver/ControlChannel.h"
#include "tools/driver/DeviceState.h"
#include "tools/driver/DriverOptions.h"

namespace ozmira::driver {

class DriverLoop {
 public:
  // `firstClientCame` says whether a client has opened the block yet; without one the
  // play begins at once.
  DriverLoop(SharedData& data, const DriverOptions& options, DriverClock& clock,
             ControlChannel& control, std::function<bool()> firstClientCame = {});

  SharedData& data() { return data_; }
  DeviceState& state() { return state_; }
  const DriverOptions& options() const { return options_; }
  DriverClock& clock() { return clock_; }

  // Returns once the first client has come (at once without --start-on-connect); false
  // when the driver was asked to stop meanwhile.
  bool AwaitFirstClient();

  // The commands a test has sent since the last call, each handed to `take`, which
  // carries it out and returns "" or why it refused it. A line that is no command is
  // refused here.
  void TakeCommands(const std::function<std::string(const ControlCommand&)>& take);
  // Says what was done with the commands taken: call once the update they went into is
  // in the block, so that a test that waits for the line finds it there.
  void ReportCommands();

  // Acts on the raised request flags (`seconds`: the play's time).
  void ServeRequests(std::uint64_t now, double seconds);

 private:
  SharedData& data_;
  DeviceState state_;
  const DriverOptions& options_;
  DriverClock& clock_;
  ControlChannel& control_;
  std::function<bool()> firstClientCame_;
  int commands_ = 0;                  // taken since the start, to number them
  std::vector<std::string> reports_;  // of the commands taken, not yet said
};

}  // namespace ozmira::driver
