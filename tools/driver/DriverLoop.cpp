/*
 * Joins a test's commands to the loop that plays the updates. TakeCommands has each command
 * carried out at once but only queues what is to be said of it; ReportCommands logs the queue and
 * empties it, which leaves the caller room to put the update into the block in between.
 */
#include "tools/driver/DriverLoop.h"

#include <utility>

#include "tools/common/LineText.h"
#include "tools/driver/Log.h"
#include "tools/driver/Requests.h"

namespace ozmira::driver {
namespace {

// How often the wait for a first client looks.
constexpr std::uint64_t kClientLookMicros = 5'000;

}  // namespace

DriverLoop::DriverLoop(SharedData& data, const DriverOptions& options, DriverClock& clock,
                       ControlChannel& control, std::function<bool()> firstClientCame)
    : data_(data),
      options_(options),
      clock_(clock),
      control_(control),
      firstClientCame_(std::move(firstClientCame)) {}

bool DriverLoop::AwaitFirstClient() {
  if (!firstClientCame_) return true;
  while (!firstClientCame_())
    if (!clock_.WaitUntil(clock_.Now() + kClientLookMicros)) return false;
  Log("first client connected: the play begins");
  return true;
}

void DriverLoop::TakeCommands(const std::function<std::string(const ControlCommand&)>& take) {
  for (const std::string& line : control_.TakeLines()) {
    // Counted before parsing, so a refused or blank line uses up a number too.
    const int number = ++commands_;
    std::string refusal;
    try {
      // A ScenarioError from the parser or from `take` becomes this line's refusal, and the lines
      // after it are still handled.
      refusal = take(ParseControlCommand(line));
    } catch (const ScenarioError& mistake) {
      refusal = mistake.what();
    }
    reports_.push_back(refusal.empty()
                           ? "control " + std::to_string(number) + ": " + ShortenedForLine(line)
                           : "control " + std::to_string(number) +
                                 " refused: " + EscapedForLine(refusal));
  }
}

void DriverLoop::ReportCommands() {
  for (const std::string& report : reports_) Log("%s", report.c_str());
  reports_.clear();
}

void DriverLoop::ServeRequests(std::uint64_t now, double seconds) {
  // The qualifier is needed because the member of the same name hides the free function.
  // Microseconds become whole milliseconds here: 1234567 gives 1234.
  driver::ServeRequests(data_, state_, options_, now / 1000, seconds);
}

}  // namespace ozmira::driver
