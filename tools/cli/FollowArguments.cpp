/*
 * Gives the commands that follow the driver their shared arguments and their reasons to end.
 * ReadFollowArguments parses and checks the options and leaves a problem in error, which
 * ReadFileArguments turns into an exit status. Deadline makes a point in time of --seconds,
 * DriverGoneRule remembers what the driver's events said, and StopOnInterrupt hands out the flag
 * its signal handler sets.
 */
#include "tools/cli/FollowArguments.h"

#include <cstdio>

#include "tools/cli/Commands.h"
#include "tools/cli/Formats.h"

namespace ozmira::cli {
namespace {

// The type a signal handler may write; nothing here sets it back to 0, so one signal ends the
// following for good.
volatile std::sig_atomic_t interrupted = 0;
void Interrupt(int) { interrupted = 1; }

// The values of --user and --seconds, into `read`; what is wrong with them otherwise.
std::string TakeValues(const tools::ParsedOptions& options, FollowArguments& read) {
  if (const std::optional<std::string> value = options.Value("--user")) {
    const std::optional<int> user = ParseInteger(*value);
    if (!user || *user < 0 || *user > 3)
      return "--user wants a handset from 0 to 3, not '" + *value + "'";
    read.user = *user;
  }
  if (const std::optional<std::string> value = options.Value("--seconds")) {
    const std::optional<double> seconds = ParseDouble(*value);
    // Put as a negated range so that NaN, for which both comparisons are false, is refused too.
    if (!seconds || !(*seconds >= 0.1 && *seconds <= 86400))
      return "--seconds wants 0.1 to 86400 seconds, not '" + *value + "'";
    read.seconds = *seconds;
  }
  return "";
}

}  // namespace

tools::Option SecondsOption() { return {"--seconds", "S", "stop after S seconds, 0.1 to 86400"}; }

tools::Option FollowOption() {
  return {"--follow", "", "go on after the driver stopped or ended, and follow the next one"};
}

FollowArguments ReadFollowArguments(const Arguments& arguments, const tools::OptionTable& table) {
  const tools::ParsedOptions options = tools::ParseOptions(table, arguments);
  FollowArguments read;
  read.help = options.help;
  read.json = options.Has("--json");
  read.follow = options.Has("--follow");
  read.full = options.Has("--full");
  read.words = options.words;
  read.error = options.error.empty() ? TakeValues(options, read) : options.error;
  return read;
}

std::chrono::steady_clock::time_point Deadline(const FollowArguments& arguments,
                                               std::chrono::steady_clock::time_point start) {
  // TakeValues accepts nothing below 0.1, so 0 or less stands for no --seconds, and the deadline
  // is never reached.
  if (arguments.seconds <= 0) return std::chrono::steady_clock::time_point::max();
  return start + std::chrono::microseconds(static_cast<long long>(arguments.seconds * 1e6));
}

void DriverGoneRule::See(EventKind kind, std::chrono::steady_clock::time_point at) {
  if (kind == EventKind::driver_stopped) {
    stopped_ = true;
    replayEnded_ = ReplayEnded();
  }
  // An ended driver gets one liveness window to be replaced: ended at 10 s with a window of 3 s,
  // the command gives up at 13 s unless a restart or resume clears the time first.
  if (kind == EventKind::driver_ended) giveUpAt_ = at + kLivenessWindow;
  if (kind == EventKind::driver_restarted || kind == EventKind::driver_resumed) {
    stopped_ = false;
    giveUpAt_ = std::chrono::steady_clock::time_point::max();
  }
}

bool DriverGoneRule::Gone(std::chrono::steady_clock::time_point now) const {
  // A stop counts at once unless the replay explains it; an end counts when its window has run
  // out. --follow turns off both.
  return !follow_ && ((stopped_ && !replayEnded_) || now >= giveUpAt_);
}

const volatile std::sig_atomic_t& StopOnInterrupt() {
  std::signal(SIGINT, Interrupt);
  std::signal(SIGTERM, Interrupt);
  return interrupted;
}

// True only for exactly one word and no help; on false, status is 0 after help and 2 after an
// argument error.
bool ReadFileArguments(const char* command, const Arguments& words, const tools::OptionTable& table,
                       const char* missing, FollowArguments& arguments, int& status) {
  arguments = ReadFollowArguments(words, table);
  status = 0;
  if (arguments.help)
    std::fputs(tools::HelpText(table).c_str(), stdout);
  else if (!arguments.error.empty())
    status = ArgumentError(command, arguments.error);
  else if (arguments.words.size() > 1)
    status = ArgumentError(command, "unknown argument '" + arguments.words[1] + "'");
  else if (arguments.words.empty())
    status = ArgumentError(command, missing);
  else
    return true;
  return false;
}

}  // namespace ozmira::cli
