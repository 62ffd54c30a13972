// The two forms of a message box: on a display a modal window with the caption, the
// text and one OK button; without one a line on standard error.
#pragma once

#include <string>

namespace ozmira::platform {

// Shows the box and runs its modal loop until the user closes it: the OK button, Enter,
// Space or Escape, or the window manager's close. A quit message closes it too and is
// posted again for the loop outside. Where no font can be made, the box is drawn without
// its text, with its button, waits all the same, and the text goes to standard error as
// PrintMessageBox writes it. Returns IDOK; 0 when the box could not be made (nothing
// written then).
int ShowMessageBoxWindow(const std::string& caption, const std::string& text);

// Writes caption, ": " and text (with a line break unless the text ends in one) to
// standard error.
void PrintMessageBox(const std::string& caption, const std::string& text);

}  // namespace ozmira::platform
