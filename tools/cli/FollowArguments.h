// The arguments of the commands that follow the driver (events, query, record): the
// options they share, --json, --user N (the handset to look at) and --seconds S (how
// long to go on), and words of their own; and the interrupt that ends them.
#pragma once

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
  int user = -1;                   // 0 to 3; -1 when not given
  double seconds = 0;              // 0.1 to 86400; 0 for as long as it takes
  std::vector<std::string> words;  // the arguments that are no option
  std::string error;               // what is wrong, when something is
};

// --seconds S as the tables of the commands list it.
tools::Option SecondsOption();

// Reads the arguments of a command as its `table` says. "--help" sets `help`; an option
// that is not in the table, or a wrong value, sets `error`.
FollowArguments ReadFollowArguments(const Arguments& arguments, const tools::OptionTable& table);

// The MonotonicMicros() at which --seconds ends from `start`; never when it was not given.
std::uint64_t Deadline(const FollowArguments& arguments, std::uint64_t start);

// From now on Ctrl-C and SIGTERM set the flag returned, so that the command can end in
// good order.
const volatile std::sig_atomic_t& StopOnInterrupt();

}  // namespace ozmira::cli
