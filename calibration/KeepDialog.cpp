#include "calibration/KeepDialog.h"

#include "calibration/CalibrationState.h"
#include "resources/ResourceIds.h"

namespace ozmira {
namespace {

constexpr int kKeepDialogTemplate = resources::kKeepDialogTemplate;
constexpr int kCountdownText = resources::kCountdownTextControl;
constexpr UINT_PTR kCountdownTimer = 200;
constexpr UINT_PTR kButtonPollTimer = 201;

void CountDown(HWND dialog) {
  const int n = CalibrationState.KeepCountdown;
  CalibrationState.KeepCountdown = n - 1;
  // Room for any int, although n only runs from 10 down to 0.
  char text[40];
  wsprintfA(text, "WITHIN THE NEXT %d SECONDS", n);
  SetDlgItemTextA(dialog, kCountdownText, text);
  if (CalibrationState.KeepCountdown < 0) EndDialog(dialog, kDiscardCalibration);
}

void PollButtons(HWND dialog) {
  ReadCalibrationButtons();
  // A fresh centre press and the discard button in the same poll: discarding wins, so
  // that a doubtful answer never keeps a mapping the user may not want.
  if (DiscardButton() == 1) {
    EndDialog(dialog, kDiscardCalibration);
  } else if (IsFreshCentrePress()) {
    CalibrationState.KeepPressSeen = 1;
    EndDialog(dialog, kKeepCalibration);
  }
  CalibrationState.LastCenterButton = CentreButton();
}

}  // namespace

INT_PTR CALLBACK KeepDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      SetTimer(dialog, kCountdownTimer, 1000, nullptr);
      SetTimer(dialog, kButtonPollTimer, 30, nullptr);
      // The centre button may still be held from taking the lower-right corner: only a
      // press that starts after the dialog opened counts.
      CalibrationState.LastCenterButton = 1;
      return 1;
    case WM_TIMER:
      if (wParam == kCountdownTimer) CountDown(dialog);
      if (wParam == kButtonPollTimer) PollButtons(dialog);
      return 0;
    default:
      // Keyboard and mouse cannot answer: the default handling never ends the dialog.
      return 0;
  }
}

bool KeepCalibrationDialog() {
  CalibrationState.KeepPressSeen = 0;
  // Without the library's module a null instance would name the application's own
  // file and whatever dialog 115 it may hold.
  if (!CalibrationState.LibraryInstance) return false;
  DialogBoxParamA(CalibrationState.LibraryInstance, MAKEINTRESOURCEA(kKeepDialogTemplate), nullptr,
                  KeepDialogProc, 0);
  return CalibrationState.KeepPressSeen == 1;
}

}  // namespace ozmira
