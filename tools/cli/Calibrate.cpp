// ozmira calibrate: the interactive two-point calibration of the current handset, safe
// to interrupt, with an exit status that says how it ended.
#include <bit>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "OzmiraDev.h"
#include "tools/cli/CalibrationChild.h"
#include "tools/cli/Commands.h"
#include "tools/cli/Console.h"
#include "tools/cli/DisplayCheck.h"
#include "tools/cli/Formats.h"
#include "tools/common/CalibrationTexts.h"

namespace ozmira::cli {
namespace {

constexpr int kMaxTimeout = 86400;
// The keep dialog counts down from 10 and gives up at the eleventh second; an end this
// long after it opened is the countdown's.
constexpr std::chrono::milliseconds kCountdownEnd{10000};
constexpr int kPollMilliseconds = 20;

enum Outcome { kKept = 0, kDiscarded = 3, kTimedOut = 4, kClosed = 5 };

volatile std::sig_atomic_t stopSignal = 0;
void Stop(int signal) { stopSignal = signal; }

struct Mapping {
  double mx, bx, my, by;
};

// Bit for bit, so that a NaN of before compares equal to itself.
bool Same(const Mapping& a, const Mapping& b) {
  auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  return bits(a.mx) == bits(b.mx) && bits(a.bx) == bits(b.bx) && bits(a.my) == bits(b.my) &&
         bits(a.by) == bits(b.by);
}

Mapping MappingInForce() { return {OZ_GetMx(), OZ_GetBx(), OZ_GetMy(), OZ_GetBy()}; }

// Each setter stores its value and saves the profile, so the block and the file both
// hold the mapping of before again.
void PutBack(const Mapping& m) {
  OZ_SetMx(m.mx);
  OZ_SetBx(m.bx);
  OZ_SetMy(m.my);
  OZ_SetBy(m.by);
}

bool DiscardPressed() {
  unsigned char out[12] = {};
  OZ_GetButtons(&out[0], &out[1], &out[2], &out[3], &out[4], &out[5], &out[6], &out[7], &out[8],
                &out[9], &out[10], &out[11], OZ_GetCurrentUser());
  return out[9] == 1;  // output 10
}

bool IsDebugAsked() {
  const char* debug = std::getenv("OZMIRA_DEBUG");
  return debug && std::string(debug) == "1";
}

// What the calibration is doing, told by its debug texts, and what was seen of it.
class Phases {
 public:
  explicit Phases(bool say) : say_(say) {
    Say("waiting for the upper-left corner: point the handset there and hold the centre "
        "button (read once a second)");
  }
  // One line of the calibration's output; anything but its two debug texts passes on,
  // and those too when the user asked for the library's debug texts.
  void Take(const std::string& line) {
    const bool debugText = line == kUpperLeftTakenText || line == kLowerRightTakenText;
    if (!debugText || debugAsked_) std::fprintf(stderr, "%s\n", line.c_str());
    if (line == kUpperLeftTakenText) {
      if (dialog_) Say("the two corners gave no mapping; taking them again");
      dialog_ = false;
      Say("upper-left corner taken; waiting for the lower-right corner");
    } else if (line == kLowerRightTakenText) {
      dialog_ = true;
      dialogSince_ = std::chrono::steady_clock::now();
      Say("lower-right corner taken; the new mapping is in force: press the centre button "
          "within 10 s to keep it, the discard button to go back");
    }
  }
  // Looks at the buttons while the keep dialog is open.
  void Watch() { discardSeen_ |= dialog_ && DiscardPressed(); }
  // How a calibration that ended by itself, without keeping a new mapping, ended.
  Outcome NotKept() const {
    if (!dialog_) return kClosed;
    if (discardSeen_) return kDiscarded;
    return std::chrono::steady_clock::now() - dialogSince_ >= kCountdownEnd ? kTimedOut : kClosed;
  }

 private:
  void Say(const char* text) const {
    if (say_) std::fprintf(stderr, "ozmira calibrate: %s\n", text);
  }
  bool say_;
  const bool debugAsked_ = IsDebugAsked();
  bool dialog_ = false;
  bool discardSeen_ = false;
  std::chrono::steady_clock::time_point dialogSince_{};
};

const char* OutcomeWord(int status) {
  switch (status) {
    case kKept:
      return "kept";
    case kDiscarded:
      return "discarded";
    case kTimedOut:
      return "timed out";
    case kClosed:
      return "closed";
    default:
      return "cancelled";
  }
}

void Report(int status, const Mapping& m, bool changed, bool json) {
  if (json) {
    std::printf("{\"outcome\":%s,\"changed\":%s,\"mx\":%s,\"bx\":%s,\"my\":%s,\"by\":%s}\n",
                JsonString(OutcomeWord(status)).c_str(), changed ? "true" : "false",
                JsonNumber(m.mx).c_str(), JsonNumber(m.bx).c_str(), JsonNumber(m.my).c_str(),
                JsonNumber(m.by).c_str());
  } else if (status == kKept) {
    std::printf("new mapping in force: Mx %f, Bx %f, My %f, By %f\n", m.mx, m.bx, m.my, m.by);
  } else {
    std::printf("%s, the mapping of before is in force: Mx %f, Bx %f, My %f, By %f\n",
                OutcomeWord(status), m.mx, m.bx, m.my, m.by);
  }
}

}  // namespace

const tools::OptionTable kCalibrateOptions = {
    .head =
        "usage: ozmira calibrate [--json] [--timeout SECONDS]\n"
        "Calibrates the current handset to the screen. Point it at the upper-left corner,\n"
        "where the arrow points, and hold the centre (\"OK\") button until the arrow moves:\n"
        "the window reads the buttons once a second. Then the same at the lower-right\n"
        "corner. The new mapping is in force at once; press the centre button again within\n"
        "ten seconds to keep it, or the discard button (or just wait) to go back to the\n"
        "mapping of before. Ctrl-C or SIGTERM at any moment cancels: the mapping of before is\n"
        "put back, in the block and in the profile file. Without a display the window exists\n"
        "only in memory, and each phase is one line on standard error.\n"
        "Prints the mapping in force afterwards, and how the calibration ended.\n",
    .options = {{"--json", "", "print it as one JSON object: outcome, changed, mx, bx, my, by"},
                {"--timeout", "SECONDS",
                 "cancel as Ctrl-C does after this long, 1 to 86400 (default:\n"
                 "wait as long as it takes)"}},
    .tail =
        "Exit status: 0 kept; 1 no driver; 2 a wrong argument; 3 discarded with the discard\n"
        "button; 4 timed out (nobody answered the keep dialog, or --timeout passed); 5 the\n"
        "calibration window was closed; 130 or 143 cancelled by Ctrl-C or SIGTERM.\n",
};

int RunCalibrate(const Arguments& arguments) {
  tools::ParsedOptions options;
  if (auto status = ReadOptions("calibrate", kCalibrateOptions, arguments, options)) return *status;
  const bool json = options.Has("--json");
  int timeout = 0;
  if (!IntegerOption("calibrate", options, "--timeout", 1, kMaxTimeout, "1 to 86400 seconds",
                     timeout))
    return 2;
  if (!ConnectToDriver()) return 1;
  const Mapping before = MappingInForce();
  OnStopSignals(Stop);

  CalibrationChild calibration;
  Phases phases(CalibrationChild::TellsPhases() && !CheckDisplay().reachable);
  std::string error;
  if (!calibration.Start(error)) {
    std::fprintf(stderr, "ozmira calibrate: %s\n", error.c_str());
    return 1;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout);
  bool timedOut = false;
  while (!calibration.Ended() && !stopSignal && !timedOut) {
    for (const std::string& line : calibration.ReadLines(kPollMilliseconds)) phases.Take(line);
    phases.Watch();
    timedOut = timeout && std::chrono::steady_clock::now() >= deadline;
  }
  int status = 0;
  if (stopSignal || timedOut) {
    calibration.Stop();
    PutBack(before);
    status = stopSignal ? 128 + stopSignal : kTimedOut;
    std::fprintf(stderr, "ozmira calibrate: %s; the mapping of before is back\n",
                 stopSignal ? "cancelled" : "--timeout passed");
  } else {
    for (std::vector<std::string> rest; !(rest = calibration.ReadLines(0)).empty();)
      for (const std::string& line : rest) phases.Take(line);
    // A calibration that was not kept has put the mapping of before back; one that was
    // kept shows as a change (unless it found the very mapping of before).
    status = Same(MappingInForce(), before) ? phases.NotKept() : kKept;
  }
  const Mapping after = MappingInForce();
  Report(status, after, !Same(after, before), json);
  return status;
}

}  // namespace ozmira::cli
