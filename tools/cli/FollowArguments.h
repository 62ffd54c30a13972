// The arguments of the commands that follow the driver (events, query, record): the
// options they share, --json, --user N (the handset to look at) and --seconds S (how
// long to go on), and words of their own; and the interrupt that ends them.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/cli/Commands.h"
#include "tools/common/Options.h"

namespace ozmira::cli {

struct FollowArguments {
  bool help = false;
  bool json = false;
  bool follow = false;             // --follow: go on after the driver stopped or ended
  bool full = false;               // --full: a report may name the home folder and user
  int user = -1;                   // 0 to 3; -1 when not given
  double seconds = 0;              // 0.1 to 86400; 0 for as long as it takes
  std::vector<std::string> words;  // the arguments that are no option
  std::string error;               // what is wrong, when something is
};

// --seconds S and --follow as the tables of the commands list them.
tools::Option SecondsOption();
tools::Option FollowOption();

// Reads the arguments of a command as its `table` says. "--help" sets `help`; an option
// that is not in the table, or a wrong value, sets `error`.
FollowArguments ReadFollowArguments(const Arguments& arguments, const tools::OptionTable& table);

// The arguments of a command that takes one FILE besides its options (record, report):
// true with `arguments` read; false with `status` the exit status after printing the help
// (0) or one line about a wrong argument (2), `missing` when no FILE was given.
bool ReadFileArguments(const char* command, const Arguments& words, const tools::OptionTable& table,
                       const char* missing, FollowArguments& arguments, int& status);

// The moment at which --seconds ends from `start`; the end of time when it was not given.
std::chrono::steady_clock::time_point Deadline(const FollowArguments& arguments,
                                               std::chrono::steady_clock::time_point start);

// Whether a command that follows the driver goes on after `event`: a driver that stopped,
// or ended with no new one within the liveness window, ends it (exit kDriverGone) unless
// --follow was given. Call it with every event and at each wake-up (no event).
class DriverGoneRule {
 public:
  explicit DriverGoneRule(bool follow) : follow_(follow) {}
  void See(EventKind kind, std::chrono::steady_clock::time_point at);
  bool Gone(std::chrono::steady_clock::time_point now) const;
  // The driver stopped because its replay played the recording to its end: the command
  // ends there too (exit 0), unless --follow was given.
  bool RecordingEnded() const { return !follow_ && stopped_ && replayEnded_; }
  // The moment by which a new driver must come, to wait no longer than that.
  std::chrono::steady_clock::time_point GiveUpAt() const { return giveUpAt_; }

 private:
  bool follow_;
  bool stopped_ = false, replayEnded_ = false;
  std::chrono::steady_clock::time_point giveUpAt_ = std::chrono::steady_clock::time_point::max();
};

// From now on Ctrl-C and SIGTERM set the flag returned, so that the command can end in
// good order.
const volatile std::sig_atomic_t& StopOnInterrupt();

}  // namespace ozmira::cli
