#include "tools/cli/FollowArguments.h"

#include <algorithm>
#include <limits>

#include "tools/cli/Formats.h"
#include "tools/common/CommandLine.h"

namespace ozmira::cli {
namespace {

volatile std::sig_atomic_t interrupted = 0;
void Interrupt(int) { interrupted = 1; }

// The value of --user or --seconds, into `read`; what is wrong with it otherwise.
std::string TakeValue(const std::string& option, const std::string& value, FollowArguments& read) {
  if (option == "--user") {
    const std::optional<int> user = ParseInteger(value);
    if (!user || *user < 0 || *user > 3)
      return "--user wants a handset from 0 to 3, not '" + value + "'";
    read.user = *user;
  } else {
    const std::optional<double> seconds = ParseDouble(value);
    if (!seconds || !(*seconds >= 0.1 && *seconds <= 86400))
      return "--seconds wants 0.1 to 86400 seconds, not '" + value + "'";
    read.seconds = *seconds;
  }
  return "";
}

}  // namespace

FollowArguments ReadFollowArguments(const Arguments& arguments,
                                    std::initializer_list<std::string_view> options) {
  FollowArguments read;
  for (std::size_t i = 0; i < arguments.size() && read.error.empty(); ++i) {
    const std::string& arg = arguments[i];
    const bool known = std::find(options.begin(), options.end(), arg) != options.end();
    if (arg == "--help") {
      read.help = true;
    } else if (!arg.empty() && arg[0] == '-' && !known) {
      read.error = "unknown argument '" + arg + "'";
    } else if (arg == "--json") {
      read.json = true;
    } else if (arg == "--follow") {
      read.follow = true;
    } else if (arg == "--user" || arg == "--seconds") {
      const std::optional<std::string> value = tools::TakeValue(arguments, i);
      read.error = value ? TakeValue(arg, *value, read) : tools::MissingValue(arg);
    } else {
      read.words.push_back(arg);
    }
  }
  return read;
}

std::chrono::steady_clock::time_point Deadline(const FollowArguments& arguments,
                                               std::chrono::steady_clock::time_point start) {
  if (arguments.seconds <= 0) return std::chrono::steady_clock::time_point::max();
  return start + std::chrono::microseconds(static_cast<long long>(arguments.seconds * 1e6));
}

void DriverGoneRule::See(EventKind kind, std::chrono::steady_clock::time_point at) {
  if (kind == EventKind::driver_stopped) stopped_ = true;
  if (kind == EventKind::driver_ended) giveUpAt_ = at + kLivenessWindow;
  if (kind == EventKind::driver_restarted || kind == EventKind::driver_resumed) {
    stopped_ = false;
    giveUpAt_ = std::chrono::steady_clock::time_point::max();
  }
}

bool DriverGoneRule::Gone(std::chrono::steady_clock::time_point now) const {
  return !follow_ && (stopped_ || now >= giveUpAt_);
}

const volatile std::sig_atomic_t& StopOnInterrupt() {
  std::signal(SIGINT, Interrupt);
  std::signal(SIGTERM, Interrupt);
  return interrupted;
}

}  // namespace ozmira::cli
