// ozmira-driver: the simulated driver process. Creates the block, animates four
// handsets, serves request flags, and removes the block when it ends.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/posix/clock.h"
#include "tools/driver/DriverBlock.h"
#include "tools/driver/Requests.h"
#include "tools/driver/Simulation.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void RequestStop(int) { stopRequested = 1; }

void Usage(std::FILE* out) {
  std::fputs(
      "usage: ozmira-driver [--rate HZ]\n"
      "Simulates the device: creates the shared block, moves four handsets and serves\n"
      "requests until Ctrl-C or SIGTERM, then removes the block.\n"
      "  --rate HZ   updates per second, 1 to 1000 (default 60)\n"
      "Environment: OZMIRA_NAMESPACE keeps separate runs apart.\n",
      out);
}

}  // namespace

int main(int argc, char** argv) {
  double rate = 60;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      Usage(stdout);
      return 0;
    }
    if (arg == "--rate" && i + 1 < argc) {
      char* end = nullptr;
      rate = std::strtod(argv[++i], &end);
      if (*end || !(rate >= 1 && rate <= 1000)) {
        std::fprintf(stderr, "ozmira-driver: --rate wants a number from 1 to 1000, not '%s'\n", argv[i]);
        return 2;
      }
      continue;
    }
    std::fprintf(stderr, "ozmira-driver: unknown argument '%s' (try --help)\n", arg.c_str());
    return 2;
  }

  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);

  try {
    ozmira::driver::DriverBlock block;
    ozmira::driver::StartDevice(block.data());
    std::fprintf(stderr, "ozmira-driver: block %s ready, %.0f updates per second\n",
                 block.name().c_str(), rate);
    const auto period = static_cast<std::uint64_t>(1000.0 / rate);
    const std::uint64_t start = ozmira::platform::NowMilliseconds();
    for (long step = 0; !stopRequested; ++step) {
      double seconds = static_cast<double>(ozmira::platform::NowMilliseconds() - start) / 1000.0;
      ozmira::driver::StepDevice(block.data(), seconds, step);
      ozmira::driver::ServeRequests(block.data());
      ozmira::platform::SleepMilliseconds(period ? period : 1);
    }
    std::fprintf(stderr, "ozmira-driver: stopped, block removed\n");
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "ozmira-driver: %s\n", failure.what());
    return 1;
  }
  return 0;
}
