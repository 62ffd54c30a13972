// The recording loop that `ozmira record` writes to a file and `ozmira report` keeps in
// its bundle: the header, the block as it stands, then one frame per update of the
// connected driver.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdint>
#include <functional>
#include <span>

namespace ozmira::cli {

struct RecordedUpdates {
  bool written = true;       // false when `append` refused a piece
  long frames = 0;           // the block as it stood, then one per update
  long missed = 0;           // updates the tool fell behind on
  long unsettled = 0;        // copies taken while the driver was still writing
  std::uint64_t micros = 0;  // the time of the last frame
  const char* end = "";      // why the driver ended it ("; the driver ended"), "" if not
};

// Records until `deadline`, `interrupted` or the driver's end, handing each piece (the
// header, then each frame) to `append`, which returns false when it cannot keep it.
RecordedUpdates RecordUpdates(const std::function<bool(std::span<const std::uint8_t>)>& append,
                              std::chrono::steady_clock::time_point deadline,
                              const volatile std::sig_atomic_t& interrupted);

}  // namespace ozmira::cli
