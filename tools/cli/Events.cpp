// ozmira events: what happens, one line per event, as the driver's updates come.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>

#include "tools/cli/Commands.h"
#include "tools/cli/FollowArguments.h"
#include "tools/cli/Formats.h"

namespace ozmira::cli {
namespace {

void Print(const Event& event, bool json, EventStream::Clock::time_point start) {
  // The counters of a replay that played its recording to the end stand still, as those
  // of a dead driver do; the driver says which.
  const bool recordingEnded = event.kind == EventKind::driver_stopped && ReplayEnded();
  std::string line;
  if (json) {
    line = recordingEnded ? Printf("{\"time\":%.6f,\"kind\":\"recording-ended\"}",
                                   std::chrono::duration<double>(event.time - start).count())
                          : to_json(event, start);
  } else {
    line =
        Printf("%10.3f  ", std::chrono::duration<double>(event.time - start).count()) +
        (recordingEnded ? "recording ended: the replay played its last update" : describe(event));
  }
  std::puts(line.c_str());
  // Flushed per event, so that a program reading through a pipe gets each line as it happens.
  std::fflush(stdout);
}

}  // namespace

const tools::OptionTable kEventsOptions = {
    .head =
        "usage: ozmira events [--json] [--user N] [--seconds S] [--follow]\n"
        "Prints what happens, one line per event, until Ctrl-C: buttons pressed and released\n"
        "and click-wheel steps of each handset, the current handset changing, a handset's\n"
        "signal levels coming and going, updates missed, the driver stopping and starting.\n"
        "Each line starts with the seconds since the command started.\n",
    .options = {{"--json", "", "one JSON object per line: time, kind and what the kind has"},
                {"--user", "N", "only the events of handset N, 0 to 3, and those of the driver"},
                SecondsOption(),
                FollowOption()},
    .tail =
        "A new driver's block is followed as it comes. Exit status: 0 at the end of S seconds,\n"
        "on Ctrl-C, or at the end of a replayed recording (\"recording ended\", without\n"
        "--follow); 1 no driver; 2 a wrong argument; 6 the driver stopped (no update for\n"
        "3 s) or ended with no new driver within 3 s (without --follow).\n",
};

// Waits for one event at a time, prints it if --user lets it through, then asks in turn whether
// the replay is over, the driver is gone or the time is up.
int RunEvents(const Arguments& arguments) {
  const FollowArguments options = ReadFollowArguments(arguments, kEventsOptions);
  if (options.help) {
    std::fputs(tools::HelpText(kEventsOptions).c_str(), stdout);
    return 0;
  }
  if (!options.error.empty()) return ArgumentError("events", options.error);
  if (!ConnectToDriver()) return 1;
  // The handlers go in only after the connection, so until then Ctrl-C acts as it did before.
  const volatile std::sig_atomic_t& interrupted = StopOnInterrupt();

  const auto start = EventStream::Clock::now();
  EventStream stream(ConnectedDevice());
  stream.stop_when(interrupted);
  const auto deadline = Deadline(options, start);
  DriverGoneRule gone(options.follow);
  while (!interrupted) {
    // The wait is cut to the give-up time so that a vanished driver ends the command even when no
    // further event comes and no --seconds was given.
    const std::optional<Event> event = stream.next(std::min(deadline, gone.GiveUpAt()));
    const auto now = EventStream::Clock::now();
    if (event) {
      // A negative event user marks an event of the driver, which passes every filter; with --user
      // 2, an event of handset 1 is dropped here.
      if (options.user < 0 || event->user < 0 || event->user == options.user)
        Print(*event, options.json, start);
      // Outside the filter: the rule follows the driver whatever --user hides.
      gone.See(event->kind, event->time);
    }
    // Asked before Gone, so a replay played to its end exits 0 even if the give-up time has passed
    // too.
    if (gone.RecordingEnded()) return 0;
    if (gone.Gone(now)) return kDriverGone;
    // Only a wait that brought nothing ends the command here, so an event returned after the
    // deadline is still printed and the loop asks for another.
    if (!event && now >= deadline) return 0;
  }
  return 0;
}

}  // namespace ozmira::cli
