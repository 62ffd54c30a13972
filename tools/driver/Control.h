// What a test may tell the running driver, one line per command (docs/driver.md): a
// scenario's action without its time ("press 0 centre", "raw 1 500 300"), and the
// play's own commands: pause, resume, step SECONDS.
#pragma once

#include <string>

#include "tools/driver/Scenario.h"
#include "tools/driver/Timeline.h"

namespace ozmira::driver {

struct ControlCommand {
  enum class Kind { Action, Pause, Resume, Step } kind;
  ScenarioStep action{};  // Action
  double seconds = 0;     // Step: how far the paused play moves on
};

// Carries out a pause, resume or step on `time` at `now` of its clock, which counts
// `perSecond` of its units in a second; false for an action, which is the caller's.
bool SteerTimeline(const ControlCommand& command, Timeline& time, double now, double perSecond);

// The command of one line (its words, a '#' comment aside); throws ScenarioError
// saying what is wrong. A blank line is a Step of 0.
ControlCommand ParseControlCommand(const std::string& line);

}  // namespace ozmira::driver
