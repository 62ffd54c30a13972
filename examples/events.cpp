// Prints what happens on the device, one JSON line per event, as `ozmira events --json`
// prints it, for SECONDS seconds (default: until Ctrl-C or SIGTERM). Follows a driver
// that is restarted meanwhile. Start ozmira-driver first.
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ozmira/ozmira.hpp>
#include <string>

namespace {

volatile std::sig_atomic_t stop = 0;
void Stop(int) { stop = 1; }

}  // namespace

int main(int argc, char** argv) {
  int seconds = 0;
  if (argc > 1) {
    const std::string text = argv[1];
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (argc > 2 || error != std::errc() || end != text.data() + text.size() || seconds < 1 ||
        seconds > 86400) {
      std::fputs("usage: events_cpp [SECONDS, 1 to 86400; default until Ctrl-C]\n", stderr);
      return 2;
    }
  }
  auto device = ozmira::Device::connect();
  if (!device) {
    std::fprintf(stderr, "events_cpp: %s\n", device.error().message.c_str());
    return 1;
  }
  std::signal(SIGINT, Stop);
  std::signal(SIGTERM, Stop);
  using Clock = ozmira::EventStream::Clock;
  const Clock::time_point start = Clock::now();
  const Clock::time_point end =
      seconds ? start + std::chrono::seconds(seconds) : Clock::time_point::max();
  ozmira::EventStream events(*device);
  events.stop_when(stop);
  while (!stop && Clock::now() < end) {
    // Nothing at the end, or when a signal came: the loop looks at both.
    if (const std::optional<ozmira::Event> event = events.next(end)) {
      std::puts(ozmira::to_json(*event, start).c_str());
      std::fflush(stdout);
    }
  }
  return 0;
}
