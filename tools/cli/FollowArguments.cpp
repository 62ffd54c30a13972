#include "tools/cli/FollowArguments.h"

#include <limits>

#include "tools/cli/Formats.h"

namespace ozmira::cli {
namespace {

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
    if (!seconds || !(*seconds >= 0.1 && *seconds <= 86400))
      return "--seconds wants 0.1 to 86400 seconds, not '" + *value + "'";
    read.seconds = *seconds;
  }
  return "";
}

}  // namespace

tools::Option SecondsOption() { return {"--seconds", "S", "stop after S seconds, 0.1 to 86400"}; }

FollowArguments ReadFollowArguments(const Arguments& arguments, const tools::OptionTable& table) {
  const tools::ParsedOptions options = tools::ParseOptions(table, arguments);
  FollowArguments read;
  read.help = options.help;
  read.json = options.Has("--json");
  read.words = options.words;
  read.error = options.error.empty() ? TakeValues(options, read) : options.error;
  return read;
}

std::uint64_t Deadline(const FollowArguments& arguments, std::uint64_t start) {
  if (arguments.seconds <= 0) return std::numeric_limits<std::uint64_t>::max();
  return start + static_cast<std::uint64_t>(arguments.seconds * 1e6);
}

const volatile std::sig_atomic_t& StopOnInterrupt() {
  std::signal(SIGINT, Interrupt);
  std::signal(SIGTERM, Interrupt);
  return interrupted;
}

}  // namespace ozmira::cli
