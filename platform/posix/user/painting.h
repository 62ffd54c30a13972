// Painting services that the window calls share with the paint calls.
#pragma once

#include <memory>

#include "platform/posix/user/window_registry.h"

namespace ozmira::platform {

// Marks the whole client area of the window and of its shown descendants for repainting
// with erase (a window that has just become visible).
void InvalidateTree(const std::shared_ptr<Window>& window);

// Fills the client area through `dc` (clipped as the context is) with the brush of the
// window's class. False when the class has no brush.
bool FillWithClassBrush(const Window& window, HDC dc);

// The brush of the window's class, or null.
HBRUSH ClassBrush(const Window& window);

// Gives a top-level window a new frame, keeping its outer rectangle (SetWindowPos with
// SWP_FRAMECHANGED). What the client area showed stays at its place on the screen, and
// so does what of it waited to be painted; the part of the new client area that the
// old frame covered is erased at once through WM_ERASEBKGND and waits for no paint.
// False, changing nothing, when the new client area's pixels do not fit in memory.
bool ChangeFrame(const std::shared_ptr<Window>& window, const Frame& frame);

// Releases what the window's update region holds; with the lock held.
void DropUpdate(Window& window);

}  // namespace ozmira::platform
