// ozmira monitor: a live table of the four handsets.
#include <csignal>
#include <cstdio>
#include <string>

#include "OzmiraDev.h"
#include "tools/cli/Commands.h"
#include "tools/cli/Console.h"
#include "tools/cli/Snapshot.h"

namespace ozmira::cli {
namespace {

volatile std::sig_atomic_t interrupted = 0;
void Interrupt(int) { interrupted = 1; }

const char kUsage[] =
    "usage: ozmira monitor [--once] [--json] [--interval MS]\n"
    "Shows the four handsets live until Ctrl-C or q.\n"
    "  --once         print one table (or one JSON object) and exit\n"
    "  --json         one JSON object per refresh instead of the table\n"
    "  --interval MS  refresh period, 20 to 10000 ms (default 200)\n";

}  // namespace

int RunMonitor(const Arguments& arguments) {
  bool once = false, json = false;
  int interval = 200;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--once") {
      once = true;
    } else if (arg == "--json") {
      json = true;
    } else if (arg == "--interval" && i + 1 < arguments.size()) {
      try {
        interval = std::stoi(arguments[++i]);
      } catch (...) {
        interval = -1;
      }
      if (interval < 20 || interval > 10000)
        return ArgumentError("monitor", "--interval wants 20 to 10000 milliseconds");
    } else {
      return ArgumentError("monitor", "unknown argument '" + arg + "'");
    }
  }
  if (!ConnectToDriver()) return 1;

  std::signal(SIGINT, Interrupt);
  std::signal(SIGTERM, Interrupt);
  bool live = !once && !json && OutputIsTerminal();
  KeyMode keys;
  if (live) std::fputs("\x1b[?25l", stdout);  // hide the cursor while redrawing
  while (!interrupted) {
    Snapshot snapshot = TakeSnapshot();
    std::string text = json ? SnapshotJson(snapshot) + "\n" : SnapshotTable(snapshot);
    if (live) text = "\x1b[H\x1b[J" + text + "\nq or Ctrl-C to quit\n";
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    if (once || keys.QuitPressed(interval)) break;
  }
  if (live) std::fputs("\x1b[?25h", stdout);
  return 0;
}

}  // namespace ozmira::cli
