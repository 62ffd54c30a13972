/*
 * Takes one shared option per call, so that a command can keep its own loop over its arguments.
 * The result tells only whether the word was one of the two options; whether its value was good
 * shows in `error`, and after a bad value `options` is unchanged.
 */
#include "tools/cli/FollowOptions.h"

#include <limits>

#include "tools/cli/Formats.h"
#include "tools/common/CommandLine.h"

namespace ozmira::cli {

bool TakeFollowOption(const Arguments& arguments, std::size_t& at, FollowOptions& options,
                      std::string& error) {
  const std::string& option = arguments[at];
  if (option != "--user" && option != "--seconds") return false;
  const std::optional<std::string> value = tools::TakeValue(arguments, at);
  if (!value) {
    error = tools::MissingValue(option);
  } else if (option == "--user") {
    const std::optional<int> user = ParseInteger(*value);
    if (user && *user >= 0 && *user <= 3)
      options.user = *user;
    else
      error = "--user wants a handset from 0 to 3, not '" + *value + "'";
  } else {
    const std::optional<double> seconds = ParseDouble(*value);
    if (seconds && *seconds >= 0.1 && *seconds <= 86400)
      options.seconds = *seconds;
    else
      error = "--seconds wants 0.1 to 86400 seconds, not '" + *value + "'";
  }
  return true;
}

std::uint64_t Deadline(const FollowOptions& options, std::uint64_t start) {
  // No limit becomes the largest value, which needs no special case when compared with the clock.
  // Otherwise 2.5 seconds from 1000000 gives 3500000.
  if (options.seconds <= 0) return std::numeric_limits<std::uint64_t>::max();
  return start + static_cast<std::uint64_t>(options.seconds * 1e6);
}

}  // namespace ozmira::cli
