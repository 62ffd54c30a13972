// The dialogs that the library shows (message boxes, the keep dialog), found and read
// from outside through Win32, as a user's tool would.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

namespace ozmira::test {

// Whether this process can make a window at all: under Wine, not without an X display
// (DISPLAY unset, or the prefix's Wine server started without one).
bool CanMakeWindows();

// A visible top-level dialog (class #32770) of this process, or null.
HWND FindDialogOfThisProcess();

// The texts of the dialog's static controls, in their order, joined.
std::string StaticTexts(HWND dialog);

}  // namespace ozmira::test
