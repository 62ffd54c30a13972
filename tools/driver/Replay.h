// Playing a recording back into the block: each recorded update at its own offset in
// time (scaled by the speed), so that every reading the library returns is the one it
// returned when the session was recorded.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "shared/SharedData.h"
#include "tools/recording/Recording.h"

namespace ozmira::driver {

class Replay {
 public:
  // Reads the first frame, so that a recording that cannot play is refused before the
  // block exists. `speed` 2 plays twice as fast; with `loop` the recording starts again
  // after its last frame, one mean update interval later.
  Replay(recording::RecordingReader reader, double speed, bool loop);

  // Writes the first frame into the block whole, the recorded settings included (but no
  // request flag), so that the session starts as it was recorded.
  void Start(SharedData& block);

  // Writes what the frames due by `now` changed, if any, and returns when the next frame
  // is due; nothing once the last frame is in (without `loop`). Times are microseconds
  // of the replay's own time, 0 at the first frame (the driver's Timeline). Frames that
  // fell due together are written as one update: the block shows the recorded state of
  // `now`. A long catch-up (millions of frames due at once) asks `enough` now and then,
  // and stops where it got to when it says so: the block shows that frame, and the next
  // frame is due at once.
  // Only what the driver keeps is written: readings, buttons, history, image and the
  // driver's own values. The settings, switches and request parameters the library
  // writes are left to it, and so are the reply areas, which the request service answers.
  // A frame that cannot be read ends the replay there: the block keeps the last whole
  // frame, and failure() says why.
  std::optional<std::uint64_t> Play(SharedData& block, std::uint64_t now,
                                    const std::function<bool()>& enough = {});

  const std::string& failure() const { return failure_; }
  // The last frame is in and no pass follows: the end of the recording, or of what of it
  // could be read (failure() says why).
  bool ended() const { return !pending_; }

 private:
  // When the frame `micros` into the recording is due in pass `pass` (0 the first time
  // through), in the replay's microseconds.
  std::uint64_t DueAt(std::uint64_t micros, std::uint64_t pass) const;
  // Reads the frame after the pending one; false at the end of the recording.
  bool ReadAhead();
  void Write(SharedData& block, bool everything);

  recording::RecordingReader reader_;
  double speed_;
  bool loop_;
  std::uint64_t firstMicros_ = 0;         // of frame 1, the replay's time 0
  std::uint64_t passMicros_ = 0;          // length of one pass, known after the first
  std::optional<std::uint64_t> pending_;  // time of the frame the reader holds, not yet played
  std::uint64_t pass_ = 0;
  std::string failure_;
  recording::Block state_{};    // the recorded state of the latest frame played
  recording::Block written_{};  // what the replay last wrote into the block
};

}  // namespace ozmira::driver
