// ozmira monitor: a live table of the four handsets.
#include <csignal>
#include <cstdio>
#include <string>

#include "OzmiraDev.h"
#include "tools/cli/Commands.h"
#include "tools/cli/Console.h"
#include "tools/cli/FollowArguments.h"
#include "tools/cli/Formats.h"
#include "tools/cli/Liveness.h"
#include "tools/cli/Snapshot.h"

namespace ozmira::cli {
namespace {

const char* LivenessWord(Liveness state) {
  switch (state) {
    case Liveness::Alive:
      return "alive";
    case Liveness::Stopped:
      return "stopped";
    case Liveness::Checking:
      break;
  }
  return "checking";
}

std::string LivenessLine(Liveness state) {
  switch (state) {
    case Liveness::Alive:
      return "driver: alive, the counters advance\n";
    case Liveness::Stopped:
      return Printf("driver: STOPPED, no counter moved for %lld s (killed, or device stopped)\n",
                    static_cast<long long>(kLivenessWindow.count() / 1000));
    case Liveness::Checking:
      break;
  }
  return "driver: checking that the counters advance\n";
}

}  // namespace

const tools::OptionTable kMonitorOptions = {
    .head =
        "usage: ozmira monitor [--once] [--json] [--interval MS]\n"
        "Shows the four handsets live until Ctrl-C or q, and whether the driver is alive:\n"
        "when the counters stop (the driver was killed, or the device stopped) it says so,\n"
        "and when a new driver starts it follows the new block.\n",
    .options = {{"--once", "", "print one table (or one JSON object) and exit"},
                {"--json", "", "one JSON object per refresh instead of the table"},
                {"--interval", "MS", "refresh period, 20 to 10000 ms (default 200)"}},
    .tail = "On a terminal the table is redrawn in place, unless TERM is dumb.\n",
};

int RunMonitor(const Arguments& arguments) {
  tools::ParsedOptions options;
  if (auto status = ReadOptions("monitor", kMonitorOptions, arguments, options)) return *status;
  const bool once = options.Has("--once"), json = options.Has("--json");
  int interval = 200;
  if (!IntegerOption("monitor", options, "--interval", 20, 10000, "20 to 10000 milliseconds",
                     interval))
    return 2;
  if (!ConnectToDriver()) return 1;
  if (once) {
    Snapshot snapshot = TakeSnapshot();
    std::fputs((json ? SnapshotJson(snapshot) + "\n" : SnapshotTable(snapshot)).c_str(), stdout);
    return 0;
  }

  const volatile std::sig_atomic_t& interrupted = StopOnInterrupt();
  const bool inPlace = !json && RedrawInPlace();
  KeyMode keys;
  LivenessWatch watch;
  if (inPlace) std::fputs("\x1b[?25l", stdout);  // hide the cursor while redrawing
  for (bool first = true; !interrupted; first = false) {
    if (ReconnectIfReplaced()) watch.Restart();
    const Liveness state = watch.Update();
    Snapshot snapshot = TakeSnapshot();
    std::string text;
    if (json) {
      text = SnapshotJson(snapshot, LivenessWord(state)) + "\n";
    } else {
      text = SnapshotTable(snapshot) + LivenessLine(state);
      if (inPlace)
        text = "\x1b[H\x1b[J" + text + "q or Ctrl-C to quit\n";
      else if (!first)
        text = "\n" + text;
    }
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    if (keys.QuitPressed(interval)) break;
  }
  if (inPlace) std::fputs("\x1b[?25h", stdout);
  return 0;
}

}  // namespace ozmira::cli
