#include "tools/driver/ReplayLoop.h"

#include <algorithm>
#include <string>

#include "shared/DriverNote.h"
#include "tools/common/LineText.h"
#include "tools/driver/Log.h"
#include "tools/driver/StopRequest.h"
#include "tools/driver/Timeline.h"

namespace ozmira::driver {
int RunReplay(DriverLoop& loop, Replay& replay) {
  if (!loop.AwaitFirstClient()) return 0;
  DriverClock& clock = loop.clock();
  const Schedule schedule(clock.Now(), loop.options().rate);
  Timeline time;  // the replay's microseconds
  time.Begin(static_cast<double>(clock.Now()));
  int status = 0;
  bool saidEnd = false;
  for (;;) {
    const std::uint64_t now = clock.Now();
    const auto at = static_cast<double>(now);
    loop.TakeCommands([&](const ControlCommand& command) {
      return SteerTimeline(command, time, at, 1e6)
                 ? ""
                 : "a replay plays the recording's handsets; actions need --scenario";
    });
    const auto played = static_cast<std::uint64_t>(time.At(at));
    std::uint64_t wake = schedule.DueAt(schedule.NextAfter(now));
    // A catch-up of many frames gives way to a stop request, and after an update's time
    // to the requests, which the driver serves before it goes on.
    const std::uint64_t catchUpUntil = now + static_cast<std::uint64_t>(1e6 / loop.options().rate);
    const auto enough = [&] { return StopRequested() || clock.Now() >= catchUpUntil; };
    if (!loop.state().stopped)
      if (auto due = replay.Play(loop.data(), played, enough); due && time.running())
        wake = std::min(wake, *due > played ? now + (*due - played) : now);
    loop.ReportCommands();
    if (replay.ended() && !saidEnd) {
      saidEnd = true;
      if (!replay.failure().empty()) {
        // The rest of the recording cannot be read: the block keeps its last whole
        // frame, and the driver's end says that not all was played.
        Log("%s; the replay stopped there", EscapedForLine(replay.failure()).c_str());
        status = 1;
      }
      // Before the line, so that whoever reads it finds the block saying so.
      StoreDriverNote(loop.data(), DriverNote::replayEnded);
      Log("replay ended");
    }
    loop.ServeRequests(now, static_cast<double>(played) / 1e6);
    if (!clock.WaitUntil(wake)) return status;
  }
}

}  // namespace ozmira::driver
