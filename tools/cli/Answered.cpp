/*
 * Tells from a flag in the shared block whether the driver has served a request or a query.
 * Queries get a short wait for an earlier reply and one look afterwards; requests go through
 * WaitUntilTaken twice, once for an earlier request and once for their own. All of it reads the
 * connected block, so the connection must exist first.
 */
#include "tools/cli/Answered.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "shared/FieldAccess.h"
#include "tools/cli/Commands.h"

namespace ozmira::cli {
namespace {

// Longer than one update of a 4 Hz driver: a late reply that is coming comes by then.
constexpr std::chrono::milliseconds kLateReplyWait{300};
// How often the flag is looked at between the updates that the watch wakes for.
constexpr std::chrono::milliseconds kFlagLook{2};

bool Raised(std::uint8_t SharedData::*flag) { return Load(ConnectedBlock()->*flag) != 0; }

}  // namespace

bool QueryAnswered(std::uint8_t SharedData::*flag, const std::function<void()>& query) {
  const auto deadline = std::chrono::steady_clock::now() + kLateReplyWait;
  while (Raised(flag) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (Raised(flag)) return false;
  query();
  // Looked at once, as soon as `query` returns: the reply has only the time the call itself takes.
  return !Raised(flag);
}

FlagWait WaitUntilTaken(std::uint8_t SharedData::*flag) {
  UpdateWatch watch(ConnectedDevice());
  const auto start = UpdateWatch::Clock::now();
  const auto deadline = start + kLivenessWindow;
  int updates = 0;
  for (;;) {
    const auto now = UpdateWatch::Clock::now();
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - start);
    // Tested before the limits, so a flag cleared during the last wait still counts as taken.
    if (!Raised(flag)) return {true, waited};
    if (now >= deadline || updates >= kUpdatesToTakeARequest)
      return {false, std::min<std::chrono::milliseconds>(waited, kLivenessWindow)};
    // Wakes after 2 ms at the latest, so a cleared flag is noticed between updates too.
    const std::optional<Update> update = watch.next(std::min(deadline, now + kFlagLook));
    // Missed updates count as well: one update with two missed makes three, and the next look at
    // the flag is the last.
    if (update && (update->kind == UpdateKind::update || update->kind == UpdateKind::resumed))
      updates += 1 + update->missed;
  }
}

int MakeRequest(const char* command, const char* kind, std::uint8_t SharedData::*flag,
                const std::function<std::string()>& request) {
  if (const FlagWait earlier = WaitUntilTaken(flag); !earlier.taken) {
    std::fprintf(stderr,
                 "ozmira %s: an earlier %s request is still not taken after %lld ms; this one "
                 "is not made\n",
                 command, kind, static_cast<long long>(earlier.waited.count()));
    return 1;
  }
  const std::string requested = request();
  const FlagWait wait = WaitUntilTaken(flag);
  if (!wait.taken) {
    std::fprintf(stderr, "ozmira %s: %s: not taken within %lld ms\n", command, requested.c_str(),
                 static_cast<long long>(wait.waited.count()));
    return 1;
  }
  std::printf("%s: taken\n", requested.c_str());
  return 0;
}

}  // namespace ozmira::cli
