// ozmira: the command-line tool over the library.
#include <cstdio>
#include <string>

#include "OzmiraDev.h"
#include "tools/cli/Commands.h"
#include "tools/common/LineText.h"
#include "tools/common/Options.h"

namespace ozmira::cli {

// The usage list, the lookup by name and the shell completion all read this table, so a new
// command needs one entry here. It is built on the first call, not at load: the option tables are
// defined in other source files, such as kViewOptions in View.cpp, and the order in which those
// are initialized is not fixed.
const std::vector<Command>& AllCommands() {
  static const std::vector<Command> commands = {
      {"status", "is the driver there, alive and accepted; profile, display", kStatusOptions,
       RunStatus},
      {"monitor", "live table of the four handsets", kMonitorOptions, RunMonitor},
      {"events", "what happens, one line per event", kEventsOptions, RunEvents},
      {"query", "is a button pressed? (the exit status says)", kQueryOptions, RunQuery},
      {"record", "record the driver's updates into a file", kRecordOptions, RunRecord},
      {"dump", "a recording as text, one JSON line per update", kDumpOptions, RunDump},
      {"report", "one file for a bug report, with a recording", kReportOptions, RunReport},
      {"info", "the driver's ten information replies", kInfoOptions, RunInfo},
      {"settings", "list, get and set the tuning settings", kSettingsOptions, RunSettings},
      {"request", "ask the driver to act, or set a mode switch", kRequestOptions, RunRequest},
      {"ir", "learn, fetch and send infrared codes", kInfraredCodeOptions, RunInfraredCode},
      {"image", "the camera image as a PNG file", kImageOptions, RunImage},
      {"key", "inject key strokes by name or scan code", kKeyOptions, RunKey},
      {"calibrate", "calibrate the current handset to the screen", kCalibrateOptions, RunCalibrate},
      {"view", "the device live in a browser", kViewOptions, RunView},
  };
  return commands;
}

}  // namespace ozmira::cli

namespace {

using ozmira::cli::AllCommands;
using ozmira::cli::Command;

void Usage(std::FILE* out) {
  std::fputs(
      "usage: ozmira <command> [arguments]   (ozmira help <command> for more)\n"
      "       ozmira --version\n\ncommands:\n",
      out);
  // Names are padded to 10 characters; a longer one would push its summary out of the column.
  for (const Command& command : AllCommands())
    std::fprintf(out, "  %-10s %s\n", command.name, command.summary);
  // main handles help itself, so it is not in the table and its line is spaced by hand to match.
  std::fputs("  help       this list, or a command's usage\n", out);
}

// The pointer stays valid for the whole run, as the table is static and const. Null means that no
// name matches exactly.
const Command* FindCommand(const std::string& name) {
  for (const Command& command : AllCommands())
    if (name == command.name) return &command;
  return nullptr;
}

int UnknownCommand(const std::string& name) {
  std::fprintf(stderr, "ozmira: unknown command '%s' (try 'ozmira help')\n",
               ozmira::EscapedForLine(name).c_str());
  return 2;
}

// What the shell completion offers: the commands, the words after one of them, or the
// words after one of its actions.
int CompletionWords(const ozmira::tools::Words& words) {
  // words[0] is --completion-words itself, so one word asks for the commands, two for what follows
  // a command, and three for what follows its action. The caller lets no more than three through.
  if (words.size() == 1) {
    for (const Command& command : AllCommands()) std::printf("%s\n", command.name);
    std::fputs("help\n--version\n--help\n", stdout);
    return 0;
  }
  const Command* command = FindCommand(words[1]);
  if (!command) return UnknownCommand(words[1]);
  std::fputs((words.size() == 2 ? ozmira::tools::CompletionWords(command->options)
                                : ozmira::tools::CompletionWordsAfter(command->options, words[2]))
                 .c_str(),
             stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const ozmira::tools::Words words(argv + 1, argv + argc);
  if (words.empty()) {
    Usage(stderr);
    return 2;
  }
  const std::string& first = words[0];
  if (first == "--version") {
    std::printf("ozmira %d.%d.%d\n", OZMIRADEV_VERSION_MAJOR, OZMIRADEV_VERSION_MINOR,
                OZMIRADEV_VERSION_PATCH);
    return 0;
  }
  // The size is tested first, so words[1] is not read when help stands alone. Those calls return
  // below, which also guarantees the later help branch a second word.
  const bool helpOfHelp = first == "help" && (words.size() == 1 || words[1] == "--help" ||
                                              words[1] == "-h" || words[1] == "help");
  if (first == "--help" || first == "-h" || helpOfHelp) {
    Usage(stdout);
    return 0;
  }
  if (first == "--completion-words" && words.size() <= 3) return CompletionWords(words);
  if (first == "help") {
    const Command* command = FindCommand(words[1]);
    // The command prints its own usage: "help view" runs the same code as "view --help".
    return command ? command->run({"--help"}) : UnknownCommand(words[1]);
  }
  const Command* command = FindCommand(first);
  if (!command) return UnknownCommand(first);
  // The command gets the words after its name, {"--port", "0"} for "view --port 0", and its result
  // is the exit status.
  return command->run(ozmira::cli::Arguments(words.begin() + 1, words.end()));
}
