#include <cstdio>
#include <string>

#include "OzmiraDev.h"
#include "tools/cli/BlockProbe.h"
#include "tools/cli/Commands.h"
#include "tools/cli/Console.h"
#include "tools/cli/Formats.h"
#include "tools/common/CommandLine.h"
#include "tools/common/LineText.h"

namespace ozmira::cli {
namespace {

SharedData* connectedBlock = nullptr;
BlockProbe connectedProbe;

bool Connect(const BlockProbe& probe) {
  SharedData* block = nullptr;
  {
    LibraryBoxesHidden hidden;
    block = static_cast<SharedData*>(OZ_Initialize());
  }
  if (!block) return false;
  connectedBlock = block;
  connectedProbe = probe;
  return true;
}

}  // namespace

bool ConnectToDriver() {
  // Look first, so that a missing or refused block is one line naming it.
  const BlockProbe probe = ProbeBlock();
  if (!probe.exists) {
    std::fprintf(stderr, "ozmira: no driver is running (no block %s; start ozmira-driver first)\n",
                 probe.name.c_str());
    return false;
  }
  if (!probe.Acceptable()) {
    std::fprintf(stderr, "ozmira: the library refuses the block %s: %s\n", probe.name.c_str(),
                 probe.refusal.c_str());
    return false;
  }
  if (!Connect(probe)) {
    // The block went between the look and the connection; the library said why.
    std::fprintf(stderr, "ozmira: cannot connect to the block %s\n", probe.name.c_str());
    return false;
  }
  return true;
}

bool ReconnectIfReplaced() {
  const BlockProbe probe = ProbeBlock();
  return probe.Acceptable() && !probe.SameBlock(connectedProbe) && Connect(probe);
}

SharedData* ConnectedBlock() { return connectedBlock; }

int ArgumentError(const char* command, const std::string& message) {
  // The message repeats what was typed: a line break in it stays one line here.
  std::fprintf(stderr, "ozmira %s: %s (try 'ozmira %s --help')\n", command,
               EscapedForLine(message).c_str(), command);
  return 2;
}

std::optional<std::string> OptionValue(const char* command, const Arguments& arguments,
                                       std::size_t& at) {
  const std::string& option = arguments[at];
  std::optional<std::string> value = tools::TakeValue(arguments, at);
  if (!value) ArgumentError(command, tools::MissingValue(option));
  return value;
}

std::optional<int> IntegerOption(const char* command, const Arguments& arguments, std::size_t& at,
                                 int lowest, int highest, const char* wants) {
  const std::string option = arguments[at];
  std::optional<std::string> value = OptionValue(command, arguments, at);
  if (!value) return std::nullopt;
  std::optional<int> number = ParseInteger(*value);
  if (number && *number >= lowest && *number <= highest) return number;
  ArgumentError(command, option + " wants " + wants);
  return std::nullopt;
}

std::optional<int> ParseJsonOption(const char* command, const char* usage,
                                   const Arguments& arguments, bool& json) {
  json = false;
  for (const std::string& arg : arguments) {
    if (arg == "--help") {
      std::fputs(usage, stdout);
      return 0;
    } else if (arg == "--json") {
      json = true;
    } else {
      return ArgumentError(command, "unknown argument '" + arg + "'");
    }
  }
  return std::nullopt;
}

}  // namespace ozmira::cli
