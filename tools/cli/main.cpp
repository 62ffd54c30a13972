// ozmira: the command-line tool over the library.
#include <cstdio>
#include <cstring>

#include "tools/cli/Commands.h"

namespace ozmira::cli {

const std::vector<Command>& AllCommands() {
  static const std::vector<Command> commands = {
      {"monitor", "live table of the four handsets", RunMonitor},
      {"events", "what happens, one line per event", RunEvents},
      {"query", "is a button pressed? (the exit status says)", RunQuery},
      {"record", "record the driver's updates into a file", RunRecord},
      {"info", "the driver's ten information replies", RunInfo},
      {"settings", "list, get and set the tuning settings", RunSettings},
      {"request", "ask the driver to act, or set a mode switch", RunRequest},
      {"ir", "learn, fetch and send infrared codes", RunInfraredCode},
      {"image", "the camera image as a PNG file", RunImage},
      {"key", "inject a key stroke by scan code", RunKey},
      {"calibrate", "calibrate the current handset to the screen", RunCalibrate},
  };
  return commands;
}

}  // namespace ozmira::cli

namespace {

void Usage(std::FILE* out) {
  std::fputs(
      "usage: ozmira <command> [arguments]   (ozmira <command> --help for more)\n\ncommands:\n",
      out);
  for (const auto& command : ozmira::cli::AllCommands())
    std::fprintf(out, "  %-10s %s\n", command.name, command.summary);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    Usage(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  for (const auto& command : ozmira::cli::AllCommands())
    if (std::strcmp(argv[1], command.name) == 0)
      return command.run(ozmira::cli::Arguments(argv + 2, argv + argc));
  std::fprintf(stderr, "ozmira: unknown command '%s' (try 'ozmira --help')\n", argv[1]);
  return 2;
}
