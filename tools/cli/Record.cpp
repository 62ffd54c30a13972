// ozmira record: every update of the driver, with its time, into a recording file that
// `ozmira-driver --replay` plays back.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "tools/cli/Commands.h"
#include "tools/cli/FollowArguments.h"
#include "tools/cli/Formats.h"
#include "tools/cli/RecordUpdates.h"
#include "tools/common/OutputFile.h"
#include "tools/recording/Recording.h"

namespace ozmira::cli {
namespace {

// Appends to the file whole frames only: after a failed write the file is cut back to
// the last whole frame, so that what was recorded stays playable.
class RecordingFile {
 public:
  // Made new, never over an existing file (that may be an earlier recording), nor
  // through anything planted at the name: why() says why not.
  explicit RecordingFile(const std::string& path) : why_(file_.Create(path)) {}

  const std::string& why() const { return why_; }
  std::size_t size() const { return size_; }

  bool Append(std::span<const std::uint8_t> bytes) {
    if (file_.Append(bytes)) {
      size_ += bytes.size();
      return true;
    }
    file_.CutTo(size_);
    return false;
  }

 private:
  GrowingFile file_;
  std::string why_;
  std::size_t size_ = 0;
};

}  // namespace

const tools::OptionTable kRecordOptions = {
    .head =
        "usage: ozmira record FILE [--seconds S]\n"
        "Records every update of the driver, with its time, into FILE (which must not exist\n"
        "yet), until Ctrl-C, S seconds or the driver's end. `ozmira-driver --replay FILE`\n"
        "plays it back. The format: docs/recording-format.md.\n",
    .options = {SecondsOption()},
    .tail =
        "Exit status: 0 recorded until Ctrl-C or the end of S seconds; 1 no driver, or the\n"
        "file cannot be made or written (what was recorded is kept); 2 a wrong argument;\n"
        "6 the driver stopped (no update for 3 s), ended or was replaced (what was recorded\n"
        "is kept, and playable).\n",
    .words = tools::OwnWords::Plain,
};

int RunRecord(const Arguments& arguments) {
  FollowArguments options;
  if (int status = 0; !ReadFileArguments("record", arguments, kRecordOptions,
                                         "which FILE to record into?", options, status))
    return status;
  const std::string& path = options.words[0];
  if (!ConnectToDriver()) return 1;
  RecordingFile file(path);
  if (!file.why().empty()) {
    std::fprintf(stderr, "ozmira record: not recorded: %s\n", file.why().c_str());
    return 1;
  }
  const volatile std::sig_atomic_t& interrupted = StopOnInterrupt();
  const RecordedUpdates run =
      RecordUpdates([&](std::span<const std::uint8_t> bytes) { return file.Append(bytes); },
                    Deadline(options, std::chrono::steady_clock::now()), interrupted);
  if (!run.written) {
    std::fprintf(stderr, "ozmira record: cannot write %s: %s (its %ld whole updates are kept)\n",
                 path.c_str(), std::strerror(errno), run.frames - 1);
    return 1;
  }
  std::fprintf(
      stderr, "ozmira record: %ld updates over %.1f s into %s (%zu bytes)%s%s%s\n", run.frames,
      static_cast<double>(run.micros) / 1e6, path.c_str(), file.size(),
      run.missed ? Printf(", %ld missed", run.missed).c_str() : "",
      run.unsettled ? Printf(", %ld taken while still changing", run.unsettled).c_str() : "",
      run.end);
  return *run.end ? kDriverGone : 0;
}

}  // namespace ozmira::cli
