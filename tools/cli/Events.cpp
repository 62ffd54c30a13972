// ozmira events: what happens, one line per event, as the driver's updates come.
#include <csignal>
#include <cstdio>
#include <string>

#include "OzmiraDev.h"
#include "tools/cli/Commands.h"
#include "tools/cli/FollowArguments.h"
#include "tools/cli/Formats.h"
#include "tools/cli/Snapshot.h"
#include "tools/cli/UpdateFollower.h"
#include "tools/common/ButtonNames.h"

namespace ozmira::cli {
namespace {

// One event: its kind, the handset it concerns (-1 for none) and what else it has, as
// text and as JSON members.
struct Event {
  std::string kind;
  int user = -1;
  std::string text, json;
};

class EventPrinter {
 public:
  EventPrinter(bool json, int onlyUser, std::uint64_t start)
      : json_(json), onlyUser_(onlyUser), start_(start) {}

  void Print(std::uint64_t micros, const Event& event) const {
    if (onlyUser_ >= 0 && event.user >= 0 && event.user != onlyUser_) return;
    const double time = static_cast<double>(micros - start_) / 1e6;
    std::string line;
    if (json_) {
      line = Printf("{\"time\":%.6f,\"kind\":", time) + JsonString(event.kind);
      if (event.user >= 0) line += ",\"user\":" + std::to_string(event.user);
      line += event.json + "}";
    } else {
      line = Printf("%10.3f  ", time) +
             (event.user >= 0 ? "handset " + std::to_string(event.user) + " " : "") + event.text;
    }
    std::puts(line.c_str());
    std::fflush(stdout);
  }

 private:
  bool json_;
  int onlyUser_;
  std::uint64_t start_;
};

void Differences(const Snapshot& before, const Snapshot& after, std::vector<Event>& events) {
  if (after.currentUser != before.currentUser)
    events.push_back(
        {"user", -1, Printf("current handset %d (was %d)", after.currentUser, before.currentUser),
         Printf(",\"value\":%d,\"previous\":%d", after.currentUser, before.currentUser)});
  for (int u = 0; u < 4; ++u) {
    const HandsetReading& was = before.handsets[u];
    const HandsetReading& is = after.handsets[u];
    for (const ButtonName& button : kButtonNames) {
      const int i = button.output - 1;
      if (is.pressed[i] == was.pressed[i]) continue;
      const std::string kind = is.pressed[i] ? "press" : "release";
      const std::string name(button.name);
      events.push_back({kind, u, kind + " " + name, ",\"button\":" + JsonString(name)});
    }
    if (is.wheel != was.wheel)
      events.push_back({"wheel", u, Printf("wheel %d (was %d)", is.wheel, was.wheel),
                        Printf(",\"value\":%d,\"previous\":%d", is.wheel, was.wheel)});
    const int levels[2][2] = {{was.power1, is.power1}, {was.power2, is.power2}};
    for (int level = 0; level < 2; ++level) {
      const bool had = levels[level][0] != 0, has = levels[level][1] != 0;
      if (had == has) continue;
      const std::string kind = has ? "signal-on" : "signal-off";
      events.push_back({kind, u, Printf("signal %d %s", level + 1, has ? "on" : "off"),
                        Printf(",\"level\":%d,\"value\":%d", level + 1, levels[level][1])});
    }
  }
}

Event DriverEvent(const char* what) {
  return {std::string("driver-") + what, -1, std::string("driver ") + what, ""};
}

}  // namespace

const tools::OptionTable kEventsOptions = {
    .head =
        "usage: ozmira events [--json] [--user N] [--seconds S]\n"
        "Prints what happens, one line per event, until Ctrl-C: buttons pressed and released\n"
        "and click-wheel steps of each handset, the current handset changing, a handset's\n"
        "signal levels coming and going, updates missed, the driver stopping and starting.\n"
        "Each line starts with the seconds since the command started.\n",
    .options = {{"--json", "", "one JSON object per line: time, kind and what the kind has"},
                {"--user", "N", "only the events of handset N, 0 to 3, and those of the driver"},
                SecondsOption()},
};

int RunEvents(const Arguments& arguments) {
  const FollowArguments options = ReadFollowArguments(arguments, kEventsOptions);
  if (options.help) {
    std::fputs(tools::HelpText(kEventsOptions).c_str(), stdout);
    return 0;
  }
  if (!options.error.empty()) return ArgumentError("events", options.error);
  if (!ConnectToDriver()) return 1;
  const volatile std::sig_atomic_t& interrupted = StopOnInterrupt();

  UpdateFollower follower;
  const std::uint64_t start = MonotonicMicros();
  const std::uint64_t deadline = Deadline(options, start);
  const EventPrinter printer(options.json, options.user, start);
  Snapshot previous = TakeSnapshot();
  for (;;) {
    const UpdateFollower::Event update = follower.Next(deadline, interrupted);
    using Kind = UpdateFollower::Kind;
    std::vector<Event> events;
    switch (update.kind) {
      case Kind::Deadline:
        return 0;
      case Kind::Stopped:
        printer.Print(update.micros, DriverEvent("stopped"));
        continue;
      case Kind::Ended:
        printer.Print(update.micros, DriverEvent("ended"));
        continue;
      case Kind::Resumed:
        events.push_back(DriverEvent("resumed"));
        break;
      case Kind::Restarted:
        events.push_back(DriverEvent("restarted"));
        break;
      case Kind::Update:
        if (update.missed)
          events.push_back({"gap", -1, Printf("gap: %d updates missed", update.missed),
                            Printf(",\"missed\":%d", update.missed)});
        break;
    }
    const Snapshot current = TakeSnapshot();
    Differences(previous, current, events);
    previous = current;
    for (const Event& event : events) printer.Print(update.micros, event);
  }
}

}  // namespace ozmira::cli
