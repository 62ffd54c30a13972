// ozmira view: the device live in a browser.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "tools/cli/Commands.h"
#include "tools/cli/FollowArguments.h"
#include "tools/cli/OpenBrowser.h"
#include "tools/cli/ViewDevice.h"
#include "tools/view/RandomToken.h"
#include "tools/view/RequestRules.h"
#include "tools/view/Server.h"

namespace ozmira::cli {
namespace {

constexpr char kCommand[] = "view";
constexpr int kDefaultPort = 8760, kLastDefaultPort = 8769;
using Clock = std::chrono::steady_clock;
// At most 60 states a second reach the pages, and one a second while nothing changes.
constexpr Clock::duration kStatePeriod = std::chrono::microseconds(1'000'000 / 60);
constexpr Clock::duration kQuietPeriod = std::chrono::seconds(1);
// How long "restarted" shows before the new driver is just "alive".
constexpr Clock::duration kRestartShown = std::chrono::seconds(3);
// The longest wait for the driver, so that the page's calls are answered soon.
constexpr Clock::duration kCallWait = std::chrono::milliseconds(20);

struct ViewArguments {
  std::optional<int> port;
  std::string listen = "127.0.0.1";
  bool open = false, allowChanges = false;
};

std::optional<int> ReadArguments(const Arguments& arguments, ViewArguments& out) {
  tools::ParsedOptions options;
  if (auto status = ReadOptions(kCommand, kViewOptions, arguments, options)) return *status;
  if (options.Has("--port")) {
    int port = 0;
    if (!IntegerOption(kCommand, options, "--port", 0, 65535, "a port from 0 to 65535", port))
      return 2;
    out.port = port;
  }
  out.listen = options.Value("--listen").value_or(out.listen);
  if (!view::ParseListenAddress(out.listen, 0))
    return ArgumentError(kCommand,
                         "--listen wants an IPv4 or IPv6 address, not '" + out.listen + "'");
  out.open = options.Has("--open");
  out.allowChanges = options.Has("--allow-changes");
  return std::nullopt;
}

// The driver as the page shows it.
class DriverWord {
 public:
  const char* Now(Clock::time_point now) {
    if (word_ == kRestarted && now - restarted_ >= kRestartShown) word_ = kAlive;
    return word_;
  }
  void See(const Update& update) {
    switch (update.kind) {
      case UpdateKind::update:
      case UpdateKind::resumed:
        if (word_ != kRestarted) word_ = kAlive;
        break;
      case UpdateKind::stopped:
        word_ = ReplayEnded() ? "recording-ended" : "stopped";
        break;
      case UpdateKind::ended:
        word_ = "ended";
        break;
      case UpdateKind::restarted:
        word_ = kRestarted;
        restarted_ = update.time;
        break;
    }
  }

 private:
  static constexpr const char* kAlive = "alive";
  static constexpr const char* kRestarted = "restarted";
  const char* word_ = "checking";
  Clock::time_point restarted_{};
};

// Follows the driver on this thread, which owns the connection, and hands the server
// each new state, at most 60 a second, until an interrupt.
void FollowDevice(view::Server& server, ViewDevice& device,
                  const volatile std::sig_atomic_t& interrupted) {
  UpdateWatch watch(ConnectedDevice());
  // An interrupt that comes just before a sleep begins ends it too.
  watch.stop_when(interrupted);
  DriverWord driver;
  bool changed = true;
  int missed = 0;
  Clock::time_point lastState{}, nextState{};
  while (!interrupted) {
    device.AnswerQueued();
    const Clock::time_point now = Clock::now();
    const Clock::time_point due = changed ? nextState : lastState + kQuietPeriod;
    if (now >= due) {
      server.Publish(device.State(driver.Now(now), ConnectedDevice().block().name, missed));
      // Never faster than the period on average, and never saving up a burst.
      nextState = std::max(nextState, now - kStatePeriod) + kStatePeriod;
      lastState = now;
      changed = false;
      missed = 0;
      continue;
    }
    const std::optional<Update> update = watch.next(std::min(due, now + kCallWait));
    if (!update) continue;
    // The updates that come between two states are not shown: the page gets the latest.
    if (update->kind == UpdateKind::update) missed += update->missed + (changed ? 1 : 0);
    driver.See(*update);
    changed = true;
  }
}

}  // namespace

const tools::OptionTable kViewOptions = {
    .head =
        "usage: ozmira view [--port N] [--listen ADDR] [--open] [--allow-changes]\n"
        "Serves one page that shows the device live: where each handset points, its camera\n"
        "reading, buttons, click wheel and counters, the driver's state, the camera image and\n"
        "the information replies, and the settings. It prints the page's address, which holds\n"
        "a random token: only who has the address sees the page. Runs until Ctrl-C or SIGTERM.\n",
    .options = {{"--port", "N",
                 "the port, 1 to 65535, or 0 for any free one (default 8760, or the\n"
                 "next free one up to 8769)"},
                {"--listen", "ADDR",
                 "the address to listen on, an IPv4 or IPv6 address (default\n"
                 "127.0.0.1, this machine only)"},
                {"--open", "",
                 "open the page in the browser ($OZMIRA_BROWSER, else xdg-open; on\n"
                 "Windows the system's)"},
                {"--allow-changes", "",
                 "let the page change the settings, which the library saves to the\n"
                 "profile; without it they are shown only"}},
    .tail =
        "Exit status: 0 ended by Ctrl-C or SIGTERM; 1 no driver, or it cannot listen; 2 a\n"
        "wrong argument.\n",
};

int RunView(const Arguments& arguments) {
  ViewArguments parsed;
  if (std::optional<int> status = ReadArguments(arguments, parsed)) return *status;
  const std::optional<std::string> token = view::RandomToken();
  if (!token) {
    std::fputs("ozmira view: the system gave no random bytes for the page's token\n", stderr);
    return 1;
  }
  if (!ConnectToDriver()) return 1;
  // Before the address is out: whoever has it may stop the view at once.
  const volatile std::sig_atomic_t& interrupted = StopOnInterrupt();

  // The server goes last: the calls the device drops unanswered hold its connections.
  std::optional<view::Server> server;
  ViewDevice device(parsed.allowChanges);
  view::ServerOptions options;
  options.listen = parsed.listen;
  options.token = *token;
  options.allowChanges = parsed.allowChanges;
  auto calls = [&device](view::DeviceCall call, view::Answer answer) {
    device.Queue(std::move(call), std::move(answer));
  };
  std::string error;
  const int first = parsed.port.value_or(kDefaultPort);
  const int last = parsed.port ? first : kLastDefaultPort;
  for (int port = first; port <= last; ++port) {
    options.port = static_cast<unsigned short>(port);
    server.emplace(options, calls);
    if (server->Listen(error)) break;
    server.reset();
  }
  if (!server) {
    std::fprintf(stderr, "ozmira view: %s%s\n", error.c_str(),
                 parsed.port ? "" : " (the ports up to 8769 too; --port 0 takes any free one)");
    return 1;
  }
  std::printf("ozmira view: %s\n", server->Url().c_str());
  std::fflush(stdout);
  std::string opened;
  if (parsed.open && !OpenBrowser(server->Url(), opened, error))
    std::fprintf(stderr, "ozmira view: --open: %s; open the address above yourself\n",
                 error.c_str());

  std::thread serving([&] { server->Run(); });
  FollowDevice(*server, device, interrupted);
  server->Stop();
  serving.join();
  RemoveOpened(opened);
  std::puts("ozmira view: stopped");
  return 0;
}

}  // namespace ozmira::cli
