/*
 * Reads one line of a test into a command and carries out those that steer the play's time. Pause,
 * resume and step are recognised here, while the words of an action go on to ParseAction.
 * SteerTimeline leaves an action untouched and returns false, so its caller has to apply it. A
 * line that makes no command leaves as a ScenarioError.
 */
#include "tools/driver/Control.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "tools/common/LineText.h"

namespace ozmira::driver {

bool SteerTimeline(const ControlCommand& command, Timeline& time, double now, double perSecond) {
  using Kind = ControlCommand::Kind;
  switch (command.kind) {
    case Kind::Pause:
      time.Pause(now);
      return true;
    case Kind::Resume:
      time.Resume(now);
      return true;
    case Kind::Step:
      // Seconds become units of the caller's clock: `step 0.5` at 1000 units per second moves the
      // play on by 500.
      time.Step(command.seconds * perSecond);
      return true;
    case Kind::Action:
      break;
  }
  return false;
}

ControlCommand ParseControlCommand(const std::string& line) {
  const std::string text = line.substr(0, line.find('#'));
  std::istringstream words(text);
  std::string verb, argument, extra;
  words >> verb >> argument >> extra;
  using Kind = ControlCommand::Kind;
  if (verb.empty()) return {Kind::Step};
  if (verb == "pause" || verb == "resume") {
    if (!argument.empty()) throw ScenarioError("unexpected '" + ShortenedForLine(argument) + "'");
    return {verb == "pause" ? Kind::Pause : Kind::Resume};
  }
  if (verb == "step") {
    char* end = nullptr;
    const double seconds = std::strtod(argument.c_str(), &end);
    // strtod stops at the first character it cannot use, so `2s` leaves `end` on the s and is
    // refused. isfinite catches nan, which neither comparison would.
    if (argument.empty() || *end || !std::isfinite(seconds) || seconds < 0 || seconds > 1e6)
      throw ScenarioError("step wants SECONDS from 0 to 1000000, not '" +
                          ShortenedForLine(argument) + "'");
    if (!extra.empty()) throw ScenarioError("unexpected '" + ShortenedForLine(extra) + "'");
    return {Kind::Step, {}, seconds};
  }
  if (verb != "user" && verb != "raw" && verb != "power" && verb != "press" && verb != "release")
    throw ScenarioError("unknown command '" + ShortenedForLine(verb) +
                        "' (press, release, raw, power, user, pause, resume or step)");
  return {Kind::Action, ParseAction(text)};
}

}  // namespace ozmira::driver
