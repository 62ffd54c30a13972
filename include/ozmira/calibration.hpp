// How a calibration ended. OZ_Calibration itself returns only the code of the quit
// message that ended its loop; the outcome is found from what can be seen of it: the
// mapping in force (a new one is put into force when the keep dialog opens, and stays
// only when it is kept), the discard button while the dialog counts down, and how long
// the dialog was open. `ozmira calibrate` finds it by the same rule.
#pragma once

// clang-format off
#include "detail/needs_cpp20.hpp"  // first: on an older standard, that alone is said
// clang-format on

#include <bit>
#include <chrono>
#include <cstdint>

namespace ozmira {

enum class CalibrationOutcome {
  kept,       // a fresh centre press in the keep dialog kept the new mapping
  discarded,  // the discard button put the mapping of before back
  timed_out,  // nobody answered the keep dialog within its countdown
  closed,     // the window was closed (or the calibration could not start)
  quit,       // the application's own quit message ended it; the new mapping is discarded
};

constexpr const char* name(CalibrationOutcome outcome) {
  switch (outcome) {
    case CalibrationOutcome::kept:
      return "kept";
    case CalibrationOutcome::discarded:
      return "discarded";
    case CalibrationOutcome::timed_out:
      return "timed out";
    case CalibrationOutcome::closed:
      return "closed";
    case CalibrationOutcome::quit:
      return "quit";
  }
  return "closed";
}

// The mapping from raw camera positions to the screen: x = mx * raw x + bx, and so for y.
struct Mapping {
  double mx = 0, bx = 0, my = 0, by = 0;
  // Bit for bit, so that a NaN of before compares equal to itself.
  bool operator==(const Mapping& other) const {
    auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    return bits(mx) == bits(other.mx) && bits(bx) == bits(other.bx) && bits(my) == bits(other.my) &&
           bits(by) == bits(other.by);
  }
};

struct CalibrationResult {
  CalibrationOutcome outcome = CalibrationOutcome::closed;
  Mapping before, after;  // the mapping in force before and after
  int quit_code = 0;      // what OZ_Calibration returned: the quit message's code
};

// The rule, fed with what is seen while the calibration runs.
class CalibrationWatch {
 public:
  using Clock = std::chrono::steady_clock;
  // The keep dialog counts down from 10 and gives up at the eleventh second; an end this
  // long after it opened is the countdown's.
  static constexpr std::chrono::milliseconds kCountdownEnd{10000};

  // The second corner was taken: the new mapping is in force, the dialog counts down.
  void dialog_opened(Clock::time_point now) {
    dialog_ = true;
    discardSeen_ = false;
    dialogSince_ = now;
  }
  // The corners gave no mapping, or are being taken again: no dialog is open.
  void dialog_closed() { dialog_ = false; }
  bool dialog_open() const { return dialog_; }
  // The discard button's state, looked at while the dialog may be open.
  void discard(bool pressed) { discardSeen_ = discardSeen_ || (dialog_ && pressed); }

  CalibrationOutcome outcome(const Mapping& before, const Mapping& after, int quitCode,
                             Clock::time_point now) const {
    if (quitCode != 0) return CalibrationOutcome::quit;
    // A calibration that was not kept has put the mapping of before back.
    if (!(after == before)) return CalibrationOutcome::kept;
    if (!dialog_) return CalibrationOutcome::closed;
    if (discardSeen_) return CalibrationOutcome::discarded;
    return now - dialogSince_ >= kCountdownEnd ? CalibrationOutcome::timed_out
                                               : CalibrationOutcome::closed;
  }

 private:
  bool dialog_ = false;
  bool discardSeen_ = false;
  Clock::time_point dialogSince_{};
};

}  // namespace ozmira
