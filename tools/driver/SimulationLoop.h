// The simulation's loop: an update at each step of the schedule, the handsets moved by
// a scenario, the animation or the mouse at the simulation's time, which the Timeline
// keeps in steps: it begins with the first update and stands still while a test has
// paused it.
#pragma once

#include "tools/driver/DriverLoop.h"
#include "tools/driver/MouseFollow.h"
#include "tools/driver/Scenario.h"

namespace ozmira::driver {

// What moves the handsets: a scenario, else the animation, with handset 0 following
// the mouse when there is one.
struct Handsets {
  Scenario* scenario = nullptr;
  MouseFollower* mouse = nullptr;
};

// Runs until the driver is asked to stop.
void RunSimulation(DriverLoop& loop, Handsets handsets);

}  // namespace ozmira::driver
