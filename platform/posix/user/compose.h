// Composing what a window shows: its client area with its visible children on it, the
// screen from the top-level windows, and handing a top-level window's pixels to the
// presentation backend.
#pragma once

#include <memory>

#include "platform/posix/gdi/surface.h"
#include "platform/posix/user/window_registry.h"

namespace ozmira::platform {

// The window's client area with its shown children (and theirs) composed on it.
Surface ComposeClient(const Window& window);

// The screen: the desktop's picture, then every shown top-level window with its frame,
// bottom of the z-order first.
Surface ComposeScreen();

// The desktop's picture, as large as the screen (made on first use, and again when the
// screen's size changed); the screen's device context draws into it.
std::shared_ptr<Surface> DesktopSurface();

// Shows the window's part of the screen again: its top-level window's pixels, with all
// children, go to the backend (for `area` of the window's client area, or all of it).
void PresentWindow(const std::shared_ptr<Window>& window);
void PresentWindow(const std::shared_ptr<Window>& window, const RECT& area);

}  // namespace ozmira::platform
