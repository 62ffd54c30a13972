// The options that the commands following the driver share: --user N, the handset to
// look at, and --seconds S, how long to go on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "tools/cli/Commands.h"

namespace ozmira::cli {

struct FollowOptions {
  int user = -1;       // 0 to 3; -1 when not given
  double seconds = 0;  // 0.1 to 86400; 0 for as long as it takes
};

// When the word at `at` is --user or --seconds, takes it and its value into `options`
// and says so; `error` tells what is wrong with a missing or bad value.
bool TakeFollowOption(const Arguments& arguments, std::size_t& at, FollowOptions& options,
                      std::string& error);

// The MonotonicMicros() at which --seconds ends from `start`; never when it was not given.
std::uint64_t Deadline(const FollowOptions& options, std::uint64_t start);

}  // namespace ozmira::cli
