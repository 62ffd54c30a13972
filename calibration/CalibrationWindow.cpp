// The calibration window and the calibration's message loop.
#include "calibration/CalibrationWindow.h"

#include "calibration/CalibrationState.h"
#include "calibration/Paint.h"
#include "calibration/Pictures.h"
#include "calibration/Procedure.h"
#include "resources/ResourceIds.h"

namespace ozmira {
namespace {

constexpr char kClassName[] = "OZMIRA";
constexpr COLORREF kBackground = RGB(30, 30, 167);
constexpr int kUpperLeftBitmap = resources::kUpperLeftArrowBitmap;
constexpr int kLowerRightBitmap = resources::kLowerRightArrowBitmap;

// The window's frame is as large as the screen: a bitmap of that size made and let go
// while the pause runs leaves its memory to the platform, which the window's frame then
// takes instead of memory that its first paint would touch for the first time.
void PrepareFrameMemory() {
  HBITMAP frame =
      CreateBitmap(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), 1, 32, nullptr);
  if (frame) DeleteObject(frame);
}

void ReleaseLibraryReference() {
  if (!CalibrationState.LibraryReferenceHeld) return;
  CalibrationState.LibraryReferenceHeld = false;
  FreeLibrary(CalibrationState.LibraryInstance);
}

void ReleasePictures() {
  CalibrationPictures& pictures = CalibrationState.Pictures;
  for (HBITMAP picture : {pictures.UpperLeftArrow, pictures.LowerRightArrow, pictures.UpperLeftMask,
                          pictures.LowerRightMask})
    if (picture) DeleteObject(picture);
  pictures = {};
}

void CreateCalibrationWindow(HWND window) {
  CalibrationState.OpenWindow = window;
  SetTimer(window, kCalibrationTimer, 1000, nullptr);
}

void DestroyCalibrationWindow() {
  ReleasePictures();
  CalibrationState.OpenWindow = nullptr;
  PostQuitMessage(0);
}

}  // namespace

bool IsCalibrationWindow(HWND window) { return window && window == CalibrationState.OpenWindow; }

void RegisterCalibrationClass(HINSTANCE instance) {
  WNDCLASSA windowClass{};
  windowClass.style = 0;
  windowClass.lpfnWndProc = CalibrationWindowProc;
  windowClass.cbClsExtra = 0;
  windowClass.cbWndExtra = 0;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = CreateSolidBrush(kBackground);
  windowClass.lpszMenuName = nullptr;
  windowClass.lpszClassName = kClassName;
  // From the second calibration on the class exists already and serves unchanged.
  if (!RegisterClassA(&windowClass)) DeleteObject(windowClass.hbrBackground);
}

LRESULT CALLBACK CalibrationWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      CreateCalibrationWindow(window);
      return 0;
    case WM_DESTROY:
      DestroyCalibrationWindow();
      return 0;
    case WM_PAINT:
      PaintCalibrationWindow(window, CalibrationState.Pictures);
      return 0;
    case WM_TIMER:
      CalibrationTick(window, wParam);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

void PassOnQuit(int code) {
  CalibrationState.QuitPassedOn = true;
  PostQuitMessage(code);
}

void PrepareCalibrationWindow() {
  CalibrationState.LibraryInstance = LoadLibraryA("OZMIRADEV.DLL");
  CalibrationState.LibraryReferenceHeld = CalibrationState.LibraryInstance != nullptr;
  if (!CalibrationState.LibraryInstance) return;  // said once the pause is over
  HINSTANCE instance = CalibrationState.LibraryInstance;
  RegisterCalibrationClass(instance);
  CalibrationPictures& pictures = CalibrationState.Pictures;
  pictures.UpperLeftArrow = LoadBitmapResource(instance, kUpperLeftBitmap);
  pictures.LowerRightArrow = LoadBitmapResource(instance, kLowerRightBitmap);
  pictures.UpperLeftMask = MakeArrowMask(pictures.UpperLeftArrow);
  pictures.LowerRightMask = MakeArrowMask(pictures.LowerRightArrow);
  PrepareInstructionFont();
  PrepareFrameMemory();
}

void ReleasePreparedWindow() {
  ReleasePictures();
  ReleaseLibraryReference();
}

void CloseCalibration(HWND window) {
  ReleaseLibraryReference();
  // The window may be gone already: the user closed it while the keep dialog was open.
  if (IsCalibrationWindow(window)) DestroyWindow(window);
}

int RunCalibrationWindow() {
  if (!CalibrationState.LibraryInstance) {
    // Without its own file the library has neither its pictures nor the keep dialog, so
    // no calibration could be kept: end here rather than run one for nothing.
    MessageBoxA(nullptr, "Unable to load Library", "Error", MB_OK);
    return 0;
  }
  CalibrationState.QuitPassedOn = false;
  HWND window = CreateWindowExA(0, kClassName, "Ozmira Calibration Window", WS_CAPTION | WS_SYSMENU,
                                0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                nullptr, nullptr, CalibrationState.LibraryInstance, nullptr);
  if (!window) {
    // No window, no loop to wait in.
    ReleasePreparedWindow();
    MessageBoxA(nullptr, "Unable to create the calibration window", "Error", MB_OK);
    return 0;
  }
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);

  MSG message{};
  int got = 0;
  // The loop serves every window of the thread, the application's own included.
  while ((got = GetMessageA(&message, nullptr, 0, 0)) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  // A quit message posted by someone else ends the calibration early: the window goes
  // (posting a quit message of its own for the application's loop) and the code that
  // ended this loop is returned.
  if (CalibrationState.OpenWindow) {
    DestroyWindow(CalibrationState.OpenWindow);
  } else if (CalibrationState.QuitPassedOn) {
    PostQuitMessage(0);  // the window's own, which the passed-on one stood in front of
  }
  ReleaseLibraryReference();
  return got < 0 ? 0 : static_cast<int>(message.wParam);
}

}  // namespace ozmira
