// ozmira calibrate: the interactive two-point calibration of the current handset, safe
// to interrupt, with an exit status that says how it ended.
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/cli/CalibrationChild.h"
#include "tools/cli/Commands.h"
#include "tools/cli/Console.h"
#include "tools/cli/DisplayCheck.h"
#include "tools/cli/Formats.h"
#include "tools/common/CalibrationTexts.h"

namespace ozmira::cli {
namespace {

constexpr int kMaxTimeout = 86400;
// The wait handed to ReadLines in each pass of the main loop. The stop signal, the timeout and the
// driver are looked at between these waits, so a larger value delays the reaction to all three.
constexpr int kPollMilliseconds = 20;

// Exit statuses, which must agree with the table at the end of kCalibrateOptions. 1 and 2 are left
// out because they stand for no driver and a wrong argument.
enum Outcome { kKept = 0, kDiscarded = 3, kTimedOut = 4, kClosed = 5 };

// A closed window and a quit calibration share status 5; the switch leaves both to the last
// return.
int StatusOf(CalibrationOutcome outcome) {
  switch (outcome) {
    case CalibrationOutcome::kept:
      return kKept;
    case CalibrationOutcome::discarded:
      return kDiscarded;
    case CalibrationOutcome::timed_out:
      return kTimedOut;
    case CalibrationOutcome::closed:
    case CalibrationOutcome::quit:
      break;
  }
  return kClosed;
}

// The handler does no more than store the signal's number, as little else is allowed inside one.
// The main loop sees it and does the stopping and restoring in ordinary code.
volatile std::sig_atomic_t stopSignal = 0;
void Stop(int signal) { stopSignal = signal; }

Mapping MappingInForce() { return ConnectedDevice().mapping(); }

// Each setter stores its value and saves the profile, so the block and the file both
// hold the mapping of before again.
void PutBack(const Mapping& m) {
  OZ_SetMx(m.mx);
  OZ_SetBx(m.bx);
  OZ_SetMy(m.my);
  OZ_SetBy(m.by);
}

// The current user comes from the block and may be no valid handset, so its range is checked
// before it selects the buttons; outside the range nothing counts as pressed.
bool DiscardPressed() {
  const Device& device = ConnectedDevice();
  const int user = device.current_user();
  return user >= 0 && user < kHandsetCount && device.buttons(user).pressed(Button::discard);
}

// Only the exact value "1" counts; unset, empty or "yes" all mean no.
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
    // The two debug texts drive the phases below even when they are not shown, so they must match
    // the calibration's output to the letter.
    const bool debugText = line == kUpperLeftTakenText || line == kLowerRightTakenText;
    if (!debugText || debugAsked_) std::fprintf(stderr, "%s\n", line.c_str());
    if (line == kUpperLeftTakenText) {
      // The lower-right text marks the dialog as open before it is known whether the corners gave
      // a mapping. A further upper-left text shows that they did not, so the mark is taken off and
      // the round starts again.
      if (watch_.dialog_open()) Say("the two corners gave no mapping; taking them again");
      watch_.dialog_closed();
      Say("upper-left corner taken; waiting for the lower-right corner");
    } else if (line == kLowerRightTakenText) {
      watch_.dialog_opened(CalibrationWatch::Clock::now());
      Say("lower-right corner taken; the new mapping is in force: press the centre button "
          "within 10 s to keep it, the discard button to go back");
    }
  }
  // Looks at the buttons while the keep dialog is open.
  void Watch() {
    if (watch_.dialog_open()) watch_.discard(DiscardPressed());
  }
  // How a calibration that ended by itself ended: the library's rule.
  Outcome Ended(const Mapping& before) const {
    // The mapping in force now is compared with `before`, so this has to run after the calibration
    // has ended and its last lines went through Take. The cast holds because StatusOf returns
    // nothing but Outcome values.
    return static_cast<Outcome>(
        StatusOf(watch_.outcome(before, MappingInForce(), 0, CalibrationWatch::Clock::now())));
  }

 private:
  void Say(const char* text) const {
    if (say_) std::fprintf(stderr, "ozmira calibrate: %s\n", text);
  }
  bool say_;
  const bool debugAsked_ = IsDebugAsked();
  CalibrationWatch watch_;
};

// The default covers the signal statuses, such as 130 and 143.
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
    case kDriverGone:
      return "driver gone";
    default:
      return "cancelled";
  }
}

// `changed` is passed in apart from the status because it comes from comparing mappings, not from
// how the calibration ended.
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
        "calibration window was closed; 6 the driver stopped (no update for 3 s), ended or was\n"
        "replaced meanwhile: the calibration is stopped and the mapping of before put back;\n"
        "130 or 143 cancelled by Ctrl-C or SIGTERM.\n",
};

int RunCalibrate(const Arguments& arguments) {
  tools::ParsedOptions options;
  if (auto status = ReadOptions("calibrate", kCalibrateOptions, arguments, options)) return *status;
  const bool json = options.Has("--json");
  // 0 stands for no limit. It can't be asked for by hand, since the option's range starts at 1.
  int timeout = 0;
  if (!IntegerOption("calibrate", options, "--timeout", 1, kMaxTimeout, "1 to 86400 seconds",
                     timeout))
    return 2;
  if (!ConnectToDriver()) return 1;
  // Has to be read before the calibration starts: the new mapping goes into the block as soon as
  // the second corner is taken, and this copy is what PutBack restores.
  const Mapping before = MappingInForce();
  // Set before the child starts, so that a signal arriving while it runs ends in the loop below
  // and the mapping is put back.
  OnStopSignals(Stop);

  CalibrationChild calibration;
  // Phase lines are printed only when the child can tell its phases and no display is reachable;
  // with a display the window itself guides the user.
  Phases phases(CalibrationChild::TellsPhases() && !CheckDisplay().reachable);
  std::string error;
  if (!calibration.Start(error)) {
    std::fprintf(stderr, "ozmira calibrate: %s\n", error.c_str());
    return 1;
  }
  // Without --timeout this is already past at once, which is why the loop tests `timeout` before
  // it compares the clock.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout);
  bool timedOut = false;
  // The driver is watched all along: a calibration of a block no driver serves any more
  // could never end well.
  UpdateWatch driver(ConnectedDevice());
  const char* driverGone = nullptr;
  // Ends when the calibration is over by itself or when one of three things cuts it short: a
  // signal, the timeout or the loss of the driver.
  while (!calibration.Ended() && !stopSignal && !timedOut && !driverGone) {
    for (const std::string& line : calibration.ReadLines(kPollMilliseconds)) phases.Take(line);
    phases.Watch();
    timedOut = timeout && std::chrono::steady_clock::now() >= deadline;
    // A deadline of now takes an update that is already there without waiting for one. Ordinary
    // updates leave driverGone null, and the loop goes on.
    if (const std::optional<Update> update = driver.next(UpdateWatch::Clock::now()))
      driverGone = update->kind == UpdateKind::stopped ? "the driver stopped (no update for 3 s)"
                   : update->kind == UpdateKind::ended ? "the driver ended"
                   : update->kind == UpdateKind::restarted ? "the driver was replaced by a new one"
                                                           : nullptr;
  }
  int status = 0;
  // A signal, timeout or lost driver wins even if the calibration ended in the same pass; the
  // mapping of before is then restored whatever the user had answered.
  if (stopSignal || timedOut || driverGone) {
    // The child is stopped before the mapping is put back; still running, it could write its own
    // mapping over the restored one.
    calibration.Stop();
    // Into the block followed now (a new driver's, which loaded the profile at its start,
    // or the old one) and the profile file.
    PutBack(before);
    // A signal outranks a lost driver, and that outranks the timeout. SIGINT (2) gives 130 and
    // SIGTERM (15) gives 143.
    status = stopSignal ? 128 + stopSignal : driverGone ? kDriverGone : kTimedOut;
    std::fprintf(stderr, "ozmira calibrate: %s; the mapping of before is back\n",
                 stopSignal   ? "cancelled"
                 : driverGone ? driverGone
                              : "--timeout passed");
  } else {
    // The child may have written lines after the last read of the loop. They are taken until a
    // read brings none, because a corner text among them changes what Ended concludes.
    for (std::vector<std::string> rest; !(rest = calibration.ReadLines(0)).empty();)
      for (const std::string& line : rest) phases.Take(line);
    status = phases.Ended(before);
  }
  // Read again after any PutBack, so the report shows what the block holds now and not what was
  // meant to be there.
  const Mapping after = MappingInForce();
  Report(status, after, !(after == before), json);
  return status;
}

}  // namespace ozmira::cli
