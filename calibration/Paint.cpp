#include "calibration/Paint.h"

#include <algorithm>
#include <cstring>

#include "calibration/CalibrationState.h"
#include "resources/ResourceIds.h"

namespace ozmira {
namespace {

constexpr int kRedBallIcon = resources::kRedBallIcon;
constexpr int kArrowMargin = 10;
// Room left free at each side of a line of text.
constexpr LONG kTextMargin = 20;
constexpr char kUpperLeftText[] =
    "Point the device to the upper left corner, press and hold down the center \"OK\" button";
constexpr char kLowerRightText[] =
    "Point the device to the lower right corner, press and hold down the center \"OK\" button";
constexpr char kSameReadingText[] =
    "Both corners gave the same reading: point at each corner again";

// Draws one picture from the memory context `pictures` at (x, y) by `rop`; remembers the
// context's own bitmap, the one to select back at the end.
void DrawPicture(HDC dc, HDC pictures, HBITMAP picture, POINT at, DWORD rop, HGDIOBJ& original) {
  if (!picture) return;
  HGDIOBJ before = SelectObject(pictures, picture);
  if (!original) original = before;
  BITMAP size{};
  GetObjectA(picture, sizeof size, &size);
  BitBlt(dc, at.x, at.y, size.bmWidth, size.bmHeight, pictures, 0, 0, rop);
}

// The lower-right arrow's outer corner lies kArrowMargin pixels from both screen edges.
POINT LowerRightCorner(HBITMAP arrow, int width, int height) {
  BITMAP size{};
  GetObjectA(arrow, sizeof size, &size);
  return {width - size.bmWidth - kArrowMargin, height - size.bmHeight - kArrowMargin};
}

// The width of the wider of the two instructions in `font`.
LONG InstructionWidth(HDC dc, HFONT font) {
  HGDIOBJ before = SelectObject(dc, font);
  LONG widest = 0;
  for (const char* text : {kUpperLeftText, kLowerRightText}) {
    SIZE extent{};
    GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &extent);
    widest = std::max(widest, extent.cx);
  }
  SelectObject(dc, before);
  return widest;
}

// The font of the instructions: VERDANA bold, 24 points on a scale of 84 to the inch,
// as a character height (not a cell height), or smaller where the wider of the two
// instructions would not fit across `width` pixels, so that no part of either is cut
// off and both phases speak in the same size. Hinted glyphs do not shrink in
// proportion, so the size is brought down until the line fits.
HFONT MakeInstructionFont(HDC dc, LONG width, LONG& characterHeight) {
  LOGFONTA description{};
  description.lfHeight = -MulDiv(24, GetDeviceCaps(dc, LOGPIXELSY), 84);
  description.lfWeight = FW_BOLD;
  description.lfCharSet = ANSI_CHARSET;
  description.lfPitchAndFamily = FF_SWISS | DEFAULT_PITCH;
  std::strcpy(description.lfFaceName, "VERDANA");
  HFONT font = CreateFontIndirectA(&description);
  for (LONG used = InstructionWidth(dc, font); used > width && description.lfHeight < -1;
       used = InstructionWidth(dc, font)) {
    const LONG height = -description.lfHeight;
    description.lfHeight =
        -std::max<LONG>(1, std::min<LONG>(height - 1, MulDiv(height, width, used)));
    DeleteObject(font);
    font = CreateFontIndirectA(&description);
  }
  characterHeight = -description.lfHeight;
  return font;
}

// `text` on one line centred in the client area, `lines` line spacings below the
// middle, in the instructions' font.
void DrawCentredLine(HWND window, HDC dc, const char* text, int lines) {
  RECT area{};
  GetClientRect(window, &area);
  LONG characterHeight = 0;
  HFONT font = MakeInstructionFont(dc, area.right - area.left - 2 * kTextMargin, characterHeight);
  const LONG shift = 2 * lines * characterHeight;
  area.top += shift;
  area.bottom += shift;
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ before = SelectObject(dc, font);
  SetTextColor(dc, RGB(220, 220, 220));
  DrawTextA(dc, text, -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc, before);
  DeleteObject(font);
}

}  // namespace

void DrawInstruction(HWND window, HDC dc, const char* text) {
  DrawCentredLine(window, dc, text, 0);
}

void PrepareInstructionFont() {
  HDC screen = GetDC(nullptr);
  LONG characterHeight = 0;
  // The window loses its title bar and border at its first paint: its client area is
  // then as wide as the screen.
  HFONT font =
      MakeInstructionFont(screen, GetSystemMetrics(SM_CXSCREEN) - 2 * kTextMargin, characterHeight);
  DeleteObject(font);
  ReleaseDC(nullptr, screen);
}

void PaintCalibrationWindow(HWND window, const CalibrationPictures& p) {
  const Calibration& s = CalibrationState;
  // The window covers the whole screen without a title bar; the system menu stays. The
  // platform keeps a window's frame, and with it the client area inside the title bar and
  // border, until it is told that the frame changed: without that the arrows would stand
  // off the corners and the lower-right one would run off the screen. The part of the
  // client area that the title bar and border covered comes back erased but not waiting
  // for this paint, which would then leave the top of the upper-left arrow undrawn: all
  // of it is asked for.
  const LONG style = GetWindowLongA(window, GWL_STYLE);
  SetWindowLongA(window, GWL_STYLE, style & ~WS_CAPTION);
  if (style & WS_CAPTION) {
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(window, nullptr, TRUE);
  }
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  HDC pictures = CreateCompatibleDC(nullptr);
  HGDIOBJ original = nullptr;

  HICON ball = LoadIconA(s.LibraryInstance, MAKEINTRESOURCEA(kRedBallIcon));
  if (ball && s.PowerIndicator1) DrawIcon(dc, width / 2 - 100, 30, ball);
  if (ball && s.PowerIndicator2) DrawIcon(dc, width / 2 + 100, 30, ball);

  // The masks go first, while the context still reads monochrome as black and white;
  // the text changes its colours.
  const POINT upperLeft{kArrowMargin, kArrowMargin};
  const POINT lowerRight = LowerRightCorner(p.LowerRightArrow, width, height);
  const bool upperLeftShown = s.Phase == CalibrationPhase::AwaitUpperLeft;
  const bool lowerRightShown = s.Phase == CalibrationPhase::AwaitLowerRight;
  if (upperLeftShown) {
    DrawPicture(dc, pictures, p.UpperLeftMask, upperLeft, SRCAND, original);
    DrawInstruction(window, dc, kUpperLeftText);
    // The notice, under the instruction and in its size.
    if (s.SameReadingNotice) DrawCentredLine(window, dc, kSameReadingText, 1);
  }
  if (lowerRightShown) {
    DrawPicture(dc, pictures, p.LowerRightMask, lowerRight, SRCAND, original);
    DrawInstruction(window, dc, kLowerRightText);
  }
  if (upperLeftShown) DrawPicture(dc, pictures, p.UpperLeftArrow, upperLeft, SRCPAINT, original);
  if (lowerRightShown) DrawPicture(dc, pictures, p.LowerRightArrow, lowerRight, SRCPAINT, original);

  if (original) SelectObject(pictures, original);
  DeleteDC(pictures);
  EndPaint(window, &paint);
}

}  // namespace ozmira
