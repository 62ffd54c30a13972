/*
 * Finds and reads dialogs with Win32 enumerations, whose callbacks get their state through the
 * LPARAM: a Search for top-level windows, a string for child controls.
 */
#include "tests/windows/support/Dialogs.h"

namespace ozmira::test {
namespace {

// The system's class of dialog boxes, message boxes among them.
constexpr char kDialogClass[] = "#32770";

struct Search {
  DWORD process;
  HWND found;
};

// TRUE goes on to the next window, FALSE ends the enumeration, so the first match is kept.
BOOL CALLBACK FindDialog(HWND window, LPARAM parameter) {
  auto& search = *reinterpret_cast<Search*>(parameter);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char className[32] = "";
  GetClassNameA(window, className, sizeof className);
  if (process != search.process || lstrcmpA(className, kDialogClass) != 0 ||
      !IsWindowVisible(window))
    return TRUE;
  search.found = window;
  return FALSE;
}

// A static control's text (an icon's static has none).
BOOL CALLBACK CollectText(HWND child, LPARAM parameter) {
  char className[32] = "";
  GetClassNameA(child, className, sizeof className);
  // A longer text is cut to 1023 characters and its closing NUL.
  char text[1024] = "";
  if (lstrcmpiA(className, "Static") == 0 && GetWindowTextA(child, text, sizeof text) > 0)
    *reinterpret_cast<std::string*>(parameter) += text;
  return TRUE;
}

}  // namespace

bool CanMakeWindows() {
  // Static is a system class and needs no registration; without WS_VISIBLE the probe never shows.
  HWND window = CreateWindowExA(0, "Static", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  if (!window) return false;
  DestroyWindow(window);
  return true;
}

HWND FindDialogOfThisProcess() {
  Search search{GetCurrentProcessId(), nullptr};
  EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::string StaticTexts(HWND dialog) {
  std::string texts;
  EnumChildWindows(dialog, CollectText, reinterpret_cast<LPARAM>(&texts));
  return texts;
}

}  // namespace ozmira::test
