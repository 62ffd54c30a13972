// ozmira record: every update of the driver, with its time, into a recording file that
// `ozmira-driver --replay` plays back.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "tools/cli/Commands.h"
#include "tools/cli/Console.h"
#include "tools/cli/FollowArguments.h"
#include "tools/cli/Formats.h"
#include "tools/cli/RecordUpdates.h"
#include "tools/common/LineText.h"
#include "tools/common/OutputFile.h"
#include "tools/recording/Recording.h"

namespace ozmira::cli {
namespace {

// Where the frames go: a file made new, never over an existing one (that may be an
// earlier recording) nor through anything planted at the name, or standard output ("-").
// A file takes whole frames only: after a failed write it is cut back to the last whole
// frame, so that what was recorded stays playable.
class RecordingTarget {
 public:
  explicit RecordingTarget(const std::string& path)
      : toOutput_(path == "-"),
        name_(toOutput_ ? "standard output" : path),
        why_(toOutput_ ? BinaryStandardOutput() : file_.Create(path)) {}

  const std::string& name() const { return name_; }
  const std::string& why() const { return why_; }
  std::size_t size() const { return size_; }

  bool Append(std::span<const std::uint8_t> bytes) {
    const bool written = toOutput_
                             ? std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() &&
                                   std::fflush(stdout) == 0
                             : file_.Append(bytes);
    if (written)
      size_ += bytes.size();
    else if (!toOutput_)
      file_.CutTo(size_);
    return written;
  }

  // After a failed write: how many whole updates were kept. A file that holds none would
  // only be refused by a replay, so it is taken away again.
  std::string Kept(long frames) {
    if (toOutput_) return Printf("%ld whole updates went out", frames);
    if (frames > 0) return Printf("its %ld whole updates are kept", frames);
    file_.Remove();
    return "no whole update was written, so the file is removed";
  }

 private:
  bool toOutput_;
  GrowingFile file_;
  std::string name_, why_;
  // The bytes of the header and whole frames written so far, which is also the length Append cuts
  // back to.
  std::size_t size_ = 0;
};

}  // namespace

const tools::OptionTable kRecordOptions = {
    .head =
        "usage: ozmira record FILE [--seconds S]\n"
        "Records every update of the driver, with its time, into FILE (which must not exist\n"
        "yet; - for standard output), until Ctrl-C, S seconds or the driver's end.\n"
        "`ozmira-driver --replay FILE` plays it back, `ozmira dump FILE` shows it as text.\n"
        "The format: docs/recording-format.md.\n",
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
  RecordingTarget file(path);
  if (!file.why().empty()) {
    std::fprintf(stderr, "ozmira record: not recorded: %s\n", file.why().c_str());
    return 1;
  }
  const volatile std::sig_atomic_t& interrupted = StopOnInterrupt();
  const RecordedUpdates run =
      RecordUpdates([&](std::span<const std::uint8_t> bytes) { return file.Append(bytes); },
                    Deadline(options, std::chrono::steady_clock::now()), interrupted);
  if (!run.written) {
    const std::string why = std::strerror(errno);
    // The frame that failed is not a whole one; nor was any when the header failed.
    const std::string kept = file.Kept(std::max(run.frames - 1, 0L));
    std::fprintf(stderr, "ozmira record: cannot write %s: %s (%s)\n",
                 EscapedForLine(file.name()).c_str(), why.c_str(), kept.c_str());
    return 1;
  }
  std::fprintf(
      stderr, "ozmira record: %ld updates over %.1f s into %s (%zu bytes)%s%s%s\n", run.frames,
      static_cast<double>(run.micros) / 1e6, EscapedForLine(file.name()).c_str(), file.size(),
      run.missed ? Printf(", %ld missed", run.missed).c_str() : "",
      run.unsettled ? Printf(", %ld taken while still changing", run.unsettled).c_str() : "",
      run.end);
  return *run.end ? kDriverGone : 0;
}

}  // namespace ozmira::cli
