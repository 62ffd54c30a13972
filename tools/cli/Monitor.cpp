// ozmira monitor: a live table of the four handsets.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>

#include "tools/cli/Commands.h"
#include "tools/cli/Console.h"
#include "tools/cli/FollowArguments.h"
#include "tools/cli/Formats.h"
#include "tools/cli/Snapshot.h"

namespace ozmira::cli {
namespace {

// How often 'q' is looked for while waiting for the next refresh.
constexpr std::chrono::milliseconds kKeyLook{50};

// The state shown beside the table. checking holds at the start, and again after a restart, until
// the update count moves. recordingEnded is a stop that came once the replay had reached its end,
// kept apart so that a finished replay is not shown as a dead driver.
enum class Driver { checking, alive, stopped, recordingEnded, ended };

// Without a default label, a compiler that checks switches can point out an enumerator added
// later. checking leaves the switch for the return below it.
const char* DriverWord(Driver state) {
  switch (state) {
    case Driver::alive:
      return "alive";
    case Driver::stopped:
      return "stopped";
    case Driver::recordingEnded:
      return "recording-ended";
    case Driver::ended:
      return "ended";
    case Driver::checking:
      break;
  }
  return "checking";
}

std::string DriverLine(Driver state) {
  switch (state) {
    case Driver::alive:
      return "driver: alive, the counters advance\n";
    case Driver::stopped:
      // The window is held in milliseconds, so 3000 prints as 3; the division drops any part of a
      // second.
      return Printf("driver: STOPPED, no counter moved for %lld s (killed, or device stopped)\n",
                    static_cast<long long>(kLivenessWindow.count() / 1000));
    case Driver::recordingEnded:
      return "driver: the replay has played the recording to its end\n";
    case Driver::ended:
      return "driver: ENDED, its block is gone\n";
    case Driver::checking:
      break;
  }
  return "driver: checking that the counters advance\n";
}

// What the driver's events say of it; updates without an event show in the counts.
class DriverState {
 public:
  // Updates() reads stream_, so stream_ must stay declared before since_. Only a reference is
  // kept, so the stream has to outlive this object.
  explicit DriverState(const EventStream& stream) : stream_(stream), since_(Updates()) {}
  void See(EventKind kind) {
    if (kind == EventKind::driver_stopped)
      state_ = ReplayEnded() ? Driver::recordingEnded : Driver::stopped;
    if (kind == EventKind::driver_ended) state_ = Driver::ended;
    if (kind == EventKind::driver_restarted) {
      // The base count is taken afresh, so that updates counted before the restart do not pass for
      // life in the new driver.
      state_ = Driver::checking;
      since_ = Updates();
    }
    if (kind == EventKind::driver_resumed) state_ = Driver::alive;
  }
  Driver Now() {
    // Plain updates bring no event and are noticed here: with since_ at 40, a count of 41 turns
    // checking into alive. Every other state is left only through See.
    if (state_ == Driver::checking && Updates() != since_) state_ = Driver::alive;
    return state_;
  }

 private:
  std::uint64_t Updates() const { return stream_.watch().counts().updates; }
  const EventStream& stream_;
  std::uint64_t since_;
  Driver state_ = Driver::checking;
};

}  // namespace

const tools::OptionTable kMonitorOptions = {
    .head =
        "usage: ozmira monitor [--once] [--json] [--interval MS] [--follow]\n"
        "Shows the four handsets live until Ctrl-C or q, and whether the driver is alive:\n"
        "when the counters stop for 3 s (the driver was killed, or the device stopped) or the\n"
        "block goes and no new driver comes within 3 s, it says so and exits with status 6;\n"
        "at the end of a replayed recording it says so and exits 0. A new driver's block is\n"
        "followed as it comes.\n",
    .options = {{"--once", "", "print one table (or one JSON object) and exit"},
                {"--json", "", "one JSON object per refresh instead of the table"},
                {"--interval", "MS", "refresh period, 20 to 10000 ms (default 200)"},
                FollowOption()},
    .tail = "On a terminal the table is redrawn in place, unless TERM is dumb.\n",
};

int RunMonitor(const Arguments& arguments) {
  tools::ParsedOptions options;
  if (auto status = ReadOptions("monitor", kMonitorOptions, arguments, options)) return *status;
  const bool once = options.Has("--once"), json = options.Has("--json");
  const bool follow = options.Has("--follow");
  int interval = 200;
  if (!IntegerOption("monitor", options, "--interval", 20, 10000, "20 to 10000 milliseconds",
                     interval))
    return 2;
  if (!ConnectToDriver()) return 1;
  // A single table is printed before the key mode and the event stream are set up. It carries no
  // driver state, since nothing has been watched yet.
  if (once) {
    Snapshot snapshot = TakeSnapshot();
    std::fputs((json ? SnapshotJson(snapshot) + "\n" : SnapshotTable(snapshot)).c_str(), stdout);
    return 0;
  }

  const volatile std::sig_atomic_t& interrupted = StopOnInterrupt();
  const bool inPlace = !json && RedrawInPlace();
  KeyMode keys;
  EventStream stream(ConnectedDevice());
  stream.stop_when(interrupted);
  DriverState driver(stream);
  DriverGoneRule gone(follow);
  using Clock = EventStream::Clock;
  int status = 0;
  if (inPlace) std::fputs("\x1b[?25l", stdout);  // hide the cursor while redrawing
  for (bool first = true, quit = false; !interrupted && !quit; first = false) {
    // Whether this is the last refresh is settled before drawing, so that the closing table still
    // goes out, with the final state and without the hint about quitting.
    const bool recordingEnded = gone.RecordingEnded();
    const bool last = recordingEnded || gone.Gone(Clock::now());
    Snapshot snapshot = TakeSnapshot();
    const Driver state = driver.Now();
    std::string text;
    if (json) {
      text = SnapshotJson(snapshot, DriverWord(state)) + "\n";
    } else {
      text = SnapshotTable(snapshot) + DriverLine(state);
      // Home and clear go out in the same write as the table, which keeps the screen from standing
      // empty between them.
      if (inPlace)
        text = "\x1b[H\x1b[J" + text + (last ? "" : "q or Ctrl-C to quit\n");
      else if (!first)
        text = "\n" + text;
    }
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    if (last) {
      status = recordingEnded ? 0 : kDriverGone;
      break;
    }
    // Counted from after the drawing, so the time a table takes to print is added to the period.
    const Clock::time_point refresh = Clock::now() + std::chrono::milliseconds(interval);
    for (Clock::time_point now = Clock::now(); now < refresh && !interrupted && !quit;
         now = Clock::now()) {
      // Sleeps until the earliest of the next refresh, the next look for 'q' and the moment to
      // give up on the driver. With a 200 ms interval each wait is 50 ms at most; with 20 ms the
      // refresh comes first.
      const auto wait = std::min({refresh, now + kKeyLook, gone.GiveUpAt()});
      if (const std::optional<Event> event = stream.next(wait)) {
        driver.See(event->kind);
        gone.See(event->kind, event->time);
      }
      // Leaves the wait at once, so that the closing table does not come up to 10 s late at the
      // longest interval.
      if (gone.Gone(Clock::now()) || gone.RecordingEnded()) break;
      quit = keys.QuitPressed(0);
    }
  }
  // The break, q and Ctrl-C all come through here, so the hidden cursor is shown again.
  if (inPlace) std::fputs("\x1b[?25h", stdout);
  return status;
}

}  // namespace ozmira::cli
