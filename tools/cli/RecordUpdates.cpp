/*
 * Turns the connected driver's updates into the pieces of a recording, without knowing where they
 * are kept. An UpdateWatch wakes the loop, and each update is answered with a fresh copy of the
 * block, encoded by one FrameEncoder for the whole run. The returned counts let the caller judge
 * how complete the recording is.
 */
#include "tools/cli/RecordUpdates.h"

#include "tools/cli/BlockCopy.h"
#include "tools/cli/Commands.h"
#include "tools/recording/Recording.h"

namespace ozmira::cli {
namespace {

std::uint64_t WallClockMicros() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count());
}

}  // namespace

RecordedUpdates RecordUpdates(const std::function<bool(std::span<const std::uint8_t>)>& append,
                              std::chrono::steady_clock::time_point deadline,
                              const volatile std::sig_atomic_t& interrupted) {
  RecordedUpdates run;
  UpdateWatch watch(ConnectedDevice());
  watch.stop_when(interrupted);
  recording::FrameEncoder encoder;
  recording::Block block;
  const auto start = UpdateWatch::Clock::now();
  // The block as it stands is the first frame; then one frame per update.
  auto record = [&](UpdateWatch::Clock::time_point at) {
    // A copy that did not settle is counted and still recorded.
    run.unsettled += !CopySettledBlock(block);
    run.micros = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(at - start).count());
    // Counted before `append` is asked, so a refused frame is included and the caller must take it
    // off.
    ++run.frames;
    return append(encoder.Encode(run.micros, block));
  };
  run.written = append(recording::EncodeHeader(WallClockMicros())) && record(start);
  while (run.written && !interrupted) {
    const std::optional<Update> update = watch.next(deadline);
    if (!update) {
      // No update means the deadline or an early wake; after an interrupt the loop condition ends
      // the run.
      if (UpdateWatch::Clock::now() >= deadline) break;
      continue;
    }
    if (update->kind == UpdateKind::update || update->kind == UpdateKind::resumed) {
      run.missed += update->missed;
      run.written = record(update->time);
      continue;
    }
    run.end = update->kind == UpdateKind::stopped ? "; the driver stopped: no update for 3 s"
              : update->kind == UpdateKind::ended ? "; the driver ended"
                                                  : "; the driver was replaced by a new one";
    break;
  }
  return run;
}

}  // namespace ozmira::cli
