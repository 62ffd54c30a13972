// The commands of the ozmira tool. Each takes the arguments after its name and returns
// the process's exit status: 0 on success, non-zero after one clear line on stderr.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shared/SharedData.h"

namespace ozmira::cli {

using Arguments = std::vector<std::string>;

struct Command {
  const char* name;
  const char* summary;
  int (*run)(const Arguments& arguments);
};

const std::vector<Command>& AllCommands();

int RunStatus(const Arguments& arguments);
int RunMonitor(const Arguments& arguments);
int RunInfo(const Arguments& arguments);
int RunSettings(const Arguments& arguments);
int RunRequest(const Arguments& arguments);
int RunInfraredCode(const Arguments& arguments);
int RunImage(const Arguments& arguments);
int RunKey(const Arguments& arguments);
int RunCalibrate(const Arguments& arguments);
int RunEvents(const Arguments& arguments);
int RunQuery(const Arguments& arguments);
int RunRecord(const Arguments& arguments);
int RunView(const Arguments& arguments);

// Connects to the running driver's block through the library, never through the
// library's message box. When there is no block, or the library would refuse it, prints
// one line naming the block and why, and returns false (the caller exits 1).
bool ConnectToDriver();

// Connects anew when the block under the name is now another one (a new driver's);
// true when it did. The old view stays mapped and shows the old block.
bool ReconnectIfReplaced();

// The view OZ_Initialize returned to ConnectToDriver, through which the tool reads the
// fields that have no getter (an application may keep and read that view); null before.
SharedData* ConnectedBlock();

// Prints "ozmira <command>: <message>" on stderr and returns the exit status 2 of a
// wrong argument.
int ArgumentError(const char* command, const std::string& message);

// The value of the option at `at` (moving onto it), or nothing after printing that it
// wants one.
std::optional<std::string> OptionValue(const char* command, const Arguments& arguments,
                                       std::size_t& at);

// The whole number after the option at `at` (moving onto it), from `lowest` to
// `highest`; nothing after printing "<option> wants <wants>" (or that it wants a value).
// The caller then exits with the status of a wrong argument, 2.
std::optional<int> IntegerOption(const char* command, const Arguments& arguments, std::size_t& at,
                                 int lowest, int highest, const char* wants);

// The arguments of a command whose only option is --json: sets `json`, or prints the
// usage (--help, exit 0) or one line about a wrong argument (exit 2). Returns the exit
// status when the command ends here.
std::optional<int> ParseJsonOption(const char* command, const char* usage,
                                   const Arguments& arguments, bool& json);

}  // namespace ozmira::cli
