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

// Releases what the window's update region holds; with the lock held.
void DropUpdate(Window& window);

}  // namespace ozmira::platform
