// The window system's door for the presentation backends (present/present.h), as the
// backends are its door to a screen: the windows a backend keeps its counterparts of,
// and the calls by which it hands up what happened on its screen and tells the user a
// message. A backend calls nothing else of user/; user/ defines each of these where the
// state it touches lives.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/posix/types.h"
#include "platform/posix/user/message_box.h"
#include "platform/posix/user/window_record.h"

namespace ozmira::platform {

// Serialises every change of the window system's state: windows, classes, queues,
// timers. Recursive; window procedures are never called with it held.
std::recursive_mutex& WindowLock();

// The live window of a handle, or null (also for a handle of a window that is gone).
std::shared_ptr<Window> WindowOf(HWND handle);

// The deepest shown window under `point` (client coordinates of `top`): `top` itself
// or one of its descendants; `local` gets the point in that window's client coordinates.
std::shared_ptr<Window> WindowAt(const std::shared_ptr<Window>& top, POINT point, POINT* local);

// Top-level windows from the bottom of the z-order to the top; topmost windows
// (WS_EX_TOPMOST) always above the others.
std::vector<std::shared_ptr<Window>> ZOrder();

// The screen in pixels, as the backend sees it.
SIZE ScreenSize();

// Queues input for the window's thread (dropped for a window that is gone).
void QueueInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Asks the window's thread to show the window's pixels again.
void QueueExposure(HWND window);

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
