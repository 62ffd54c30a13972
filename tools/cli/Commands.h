// The commands of the ozmira tool. Each takes the arguments after its name and returns
// the process's exit status: 0 on success, non-zero after one clear line on stderr.
#pragma once

#include <optional>
#include <ozmira/ozmira.hpp>
#include <string>
#include <vector>

#include "shared/SharedData.h"
#include "tools/common/Options.h"

namespace ozmira::cli {

using Arguments = std::vector<std::string>;

struct Command {
  const char* name;
  const char* summary;
  const tools::OptionTable& options;  // its options, help and completion words
  int (*run)(const Arguments& arguments);
};

const std::vector<Command>& AllCommands();

// The option tables of the commands, each beside its command.
extern const tools::OptionTable kStatusOptions, kMonitorOptions, kInfoOptions, kSettingsOptions,
    kRequestOptions, kInfraredCodeOptions, kImageOptions, kKeyOptions, kCalibrateOptions,
    kEventsOptions, kQueryOptions, kRecordOptions, kReportOptions, kViewOptions, kDumpOptions;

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
int RunDump(const Arguments& arguments);
int RunReport(const Arguments& arguments);
int RunView(const Arguments& arguments);

// What `status --json` and `settings --json` print, for the bug report; the second
// needs ConnectToDriver first.
std::string StatusJson();
std::string SettingsJson();

// Connects to the running driver's block through the library, never through the
// library's message box. When there is no block, or the library would refuse it, prints
// one line naming the block and why, and returns false (the caller exits 1).
bool ConnectToDriver();

// The exit status of a command that follows the driver (calibrate, events, monitor,
// record) when the driver stopped (no update for the liveness window) or ended and no
// new driver came within the window.
inline constexpr int kDriverGone = 6;

// The device ConnectToDriver connected to.
Device& ConnectedDevice();

// Connects anew when the block under the name is now another one (a new driver's);
// true when it did. The old view stays mapped and shows the old block.
bool ReconnectIfReplaced();

// Whether the connected driver says its replay has played the recording to its end
// (the counters stand still from then on, and the driver serves requests as before).
bool ReplayEnded();

// The view OZ_Initialize returned to ConnectToDriver, through which the tool reads the
// fields that have no getter (an application may keep and read that view); null before.
SharedData* ConnectedBlock();

// Prints "ozmira <command>: <message>" on stderr and returns the exit status 2 of a
// wrong argument.
int ArgumentError(const char* command, const std::string& message);

// Reads `arguments` as `table` says into `options`. Prints the help (the command then
// exits 0) or one line about a wrong argument (exit 2), and returns the exit status when
// the command ends here.
std::optional<int> ReadOptions(const char* command, const tools::OptionTable& table,
                               const Arguments& arguments, tools::ParsedOptions& options);

// The whole number given to option `name`, from `lowest` to `highest`, into `value` (left
// as it is when the option was not given). False after printing "<name> wants <wants>";
// the command then exits 2.
bool IntegerOption(const char* command, const tools::ParsedOptions& options, const char* name,
                   int lowest, int highest, const char* wants, int& value);

}  // namespace ozmira::cli
