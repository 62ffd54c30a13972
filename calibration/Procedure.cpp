// OZ_Calibration and the tick that drives it: the two corners, taken on fresh presses
// of the centre button, then the keep decision.
#include "calibration/Procedure.h"

#include <cstring>
#include <optional>

#include "OzmiraDev.h"
#include "calibration/CalibrationState.h"
#include "calibration/CalibrationWindow.h"
#include "calibration/KeepDialog.h"
#include "calibration/Mapping.h"

namespace ozmira {
namespace {

// Every window on the screen repaints with its background erased: the calibration
// window goes blank at once and shows the new phase when it next paints.
void RepaintEverything() { InvalidateRect(nullptr, nullptr, TRUE); }

// Takes the reading of a corner, each coordinate from the handset in use at that
// moment, and moves on to the next phase.
void TakeCorner(double& rawX, double& rawY, const char* debugText, CalibrationPhase next) {
  rawX = OZ_GetRawX(OZ_GetCurrentUser());
  rawY = OZ_GetRawY(OZ_GetCurrentUser());
  OutputDebugStringA(debugText);
  CalibrationState.Phase = next;
  RepaintEverything();
  Sleep(250);
}

// The code of a quit message waiting for the thread's loop, if one waits.
std::optional<int> PendingQuit() {
  MSG quit{};
  if (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) && quit.message == WM_QUIT)
    return static_cast<int>(quit.wParam);
  return std::nullopt;
}

// Both corners are in: apply, ask, keep or restore, and end.
void ConfirmCalibration(HWND window) {
  if (!ComputeCalibration()) {
    // The two readings give no finite mapping; nothing was applied. Ask for the
    // corners again and say why.
    CalibrationState.Phase = CalibrationPhase::AwaitUpperLeft;
    CalibrationState.SameReadingNotice = 1;
    if (IsCalibrationWindow(window)) InvalidateRect(window, nullptr, TRUE);
    return;
  }
  const bool kept = KeepCalibrationDialog();
  // The dialog may have ended on a quit message that someone else posted, or a quit may
  // have come just after its answer: either way it is passed on (one that the window
  // posted, because the user closed it, finds the window gone).
  const std::optional<int> quit = IsCalibrationWindow(window) ? PendingQuit() : std::nullopt;
  if (kept) {
    SaveCalibration();
  } else {
    RestoreCalibration();
  }
  CalibrationState.Phase = CalibrationPhase::AwaitUpperLeft;
  CloseCalibration(window);
  if (quit) PassOnQuit(*quit);
}

void RefreshIndicators(HWND window, int user) {
  CalibrationState.PowerIndicator1 = OZ_GetPower1(user) != 0;
  CalibrationState.PowerIndicator2 = OZ_GetPower2(user) != 0;
  // Once the calibration has closed its window there is nothing left to repaint.
  if (!IsCalibrationWindow(window)) return;
  const int half = GetSystemMetrics(SM_CXSCREEN) / 2;
  HRGN indicators = CreateRectRgn(half - 100, 30, half + 140, 80);
  InvalidateRgn(window, indicators, TRUE);
  DeleteObject(indicators);
}

// The pause a calibration begins with: 300 ms from its call. The window is set up while
// it runs, so the window can paint as soon as the pause is over.
class OpeningPause {
 public:
  OpeningPause() {
    counting_ = QueryPerformanceFrequency(&frequency_) && frequency_.QuadPart > 0 &&
                QueryPerformanceCounter(&start_);
  }

  // Sleeps what is left of the pause (all of it when the clock cannot be read): the whole
  // milliseconds left, then the last fraction of one in sleeps of none, which give the
  // processor up, so that the pause ends neither early nor a millisecond late.
  void WaitOut() const {
    if (!counting_) {
      Sleep(kMilliseconds);
      return;
    }
    for (LARGE_INTEGER now{}; QueryPerformanceCounter(&now);) {
      const LONGLONG passed = (now.QuadPart - start_.QuadPart) * 1000000 / frequency_.QuadPart;
      if (passed >= kMilliseconds * 1000LL) return;
      Sleep(static_cast<DWORD>((kMilliseconds * 1000LL - passed) / 1000));
    }
    Sleep(kMilliseconds);  // the clock failed midway: the pause is never cut short
  }

 private:
  static constexpr DWORD kMilliseconds = 300;
  LARGE_INTEGER frequency_{}, start_{};
  bool counting_ = false;
};

}  // namespace

bool ResetCalibration() {
  const bool connected = OZ_Initialize() != nullptr;
  CalibrationState.PowerIndicator1 = 0;
  CalibrationState.PowerIndicator2 = 0;
  CalibrationState.Phase = CalibrationPhase::AwaitUpperLeft;
  std::memset(CalibrationState.CalibrationButtons, 0, sizeof CalibrationState.CalibrationButtons);
  CalibrationState.LastCenterButton = 0;
  CalibrationState.KeepCountdown = 10;
  CalibrationState.SameReadingNotice = 0;
  return connected;
}

void CalibrationTick(HWND window, UINT_PTR timerId) {
  // The indicators follow the handset in use at the start of the tick; every other
  // reading asks afresh which handset is in use.
  const int user = OZ_GetCurrentUser();
  ReadCalibrationButtons();
  if (IsFreshCentrePress()) {
    Calibration& s = CalibrationState;
    if (s.Phase == CalibrationPhase::AwaitUpperLeft) {
      s.SameReadingNotice = 0;
      TakeCorner(s.UpperLeftRawX, s.UpperLeftRawY, "DrawUpperLeftBitmap - Status OK\n",
                 CalibrationPhase::AwaitLowerRight);
    } else if (s.Phase == CalibrationPhase::AwaitLowerRight) {
      TakeCorner(s.LowerRightRawX, s.LowerRightRawY, "DrawLowerRightBitmap - Status OK\n",
                 CalibrationPhase::Confirming);
      ConfirmCalibration(window);
    }
    // Otherwise the keep dialog is open and answers the press itself.
  }
  if (timerId == kCalibrationTimer) RefreshIndicators(window, user);
  CalibrationState.LastCenterButton = CentreButton();
}

}  // namespace ozmira

using namespace ozmira;

extern "C" int OZ_Calibration() {
  // CalibrationState serves one calibration at a time.
  if (CalibrationState.Running.exchange(true)) return 0;
  int code = 0;
  // The calibration's window, pictures and dialog need memory at every step; without it
  // the calibration ends, as a closed window does, and nothing reaches the host.
  try {
    const OpeningPause pause;
    PrepareCalibrationWindow();
    pause.WaitOut();
    if (ResetCalibration()) {
      code = RunCalibrationWindow();
    } else {
      ReleasePreparedWindow();
    }
  } catch (...) {
    ReleasePreparedWindow();
    code = 0;
  }
  CalibrationState.Running = false;
  return code;
}
