#include "platform/posix/user/compose.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

#include "platform/posix/present/present.h"
#include "platform/testing.h"

namespace ozmira::platform {
namespace {

// Copies `from` onto `onto` with its top-left corner at (x, y), cut to `onto`.
void CopyOnto(Surface& onto, const Surface& from, int x, int y) {
  // Target bounds after the cut. With x = -3, a source 10 wide and a target 100 wide, left is 0
  // and right is 7, and each row is read from source column 3.
  int left = std::max(0, x), top = std::max(0, y);
  int right = std::min(onto.width, x + from.width), bottom = std::min(onto.height, y + from.height);
  // A source wholly above or below the target gives no rows. One wholly beside it must be skipped
  // by the width test, since a negative width would turn into a huge byte count for memcpy.
  for (int row = top; row < bottom; ++row)
    if (right > left)
      std::memcpy(&onto.pixels[static_cast<std::size_t>(row) * onto.width + left],
                  &from.pixels[static_cast<std::size_t>(row - y) * from.width + (left - x)],
                  static_cast<std::size_t>(right - left) * sizeof(std::uint32_t));
}

void FillOnto(Surface& onto, const RECT& area, std::uint32_t colour) {
  int left = std::max<int>(0, area.left), top = std::max<int>(0, area.top);
  int right = std::min<int>(onto.width, area.right),
      bottom = std::min<int>(onto.height, area.bottom);
  for (int row = top; row < bottom; ++row)
    for (int column = left; column < right; ++column)
      onto.pixels[static_cast<std::size_t>(row) * onto.width + column] = colour;
}

// Puts the shown children of `parent` (and theirs), in their order, on `onto`, where
// the parent's client area starts at `at`.
void ComposeChildren(Surface& onto, const Window& parent, POINT at) {
  for (const std::shared_ptr<Window>& child : ChildrenOf(parent.handle)) {
    if (!child->IsVisible()) continue;
    // Origins count from the parent's client area, so the child's client area lies at the parent's
    // place plus the origin plus the frame: 10 + 20 + 1 = 31 across.
    POINT client{at.x + child->origin.x + child->frame.left,
                 at.y + child->origin.y + child->frame.top};
    CopyOnto(onto, *child->surface, static_cast<int>(client.x), static_cast<int>(client.y));
    ComposeChildren(onto, *child, client);
  }
}

bool HasShownChildren(const Window& window) {
  for (const std::shared_ptr<Window>& child : ChildrenOf(window.handle))
    if (child->IsVisible()) return true;
  return false;
}

}  // namespace

Surface ComposeClient(const Window& window) {
  Surface composed = *window.surface;
  ComposeChildren(composed, window, POINT{0, 0});
  return composed;
}

std::shared_ptr<Surface> DesktopSurface() {
  static std::shared_ptr<Surface> desktop;
  SIZE size = ScreenSize();
  // The lock covers both the check and the replacement, so two threads cannot each make a desktop
  // picture.
  std::lock_guard lock(WindowLock());
  // A new picture when the screen's size changed; contexts keep the one they draw into.
  if (!desktop || desktop->width != size.cx || desktop->height != size.cy) {
    desktop = std::make_shared<Surface>();
    desktop->width = static_cast<int>(size.cx);
    desktop->height = static_cast<int>(size.cy);
    desktop->pixels.assign(static_cast<std::size_t>(size.cx) * size.cy, 0);
  }
  return desktop;
}

Surface ComposeScreen() {
  Surface screen = *DesktopSurface();
  for (const std::shared_ptr<Window>& window : ZOrder()) {
    if (!IsShown(*window)) continue;
    RECT frame{window->origin.x, window->origin.y, window->origin.x + window->Width(),
               window->origin.y + window->Height()};
    // The fill covers the whole window, and the client area copied next leaves only the frame
    // visible.
    if (window->frame != Frame{}) FillOnto(screen, frame, kFrameColour);
    CopyOnto(screen, ComposeClient(*window), static_cast<int>(frame.left) + window->frame.left,
             static_cast<int>(frame.top) + window->frame.top);
  }
  return screen;
}

void PresentWindow(const std::shared_ptr<Window>& window) {
  PresentWindow(window, RECT{0, 0, window->surface->width, window->surface->height});
}

namespace {

std::function<void(HWND, const Surface&, const RECT&)>& PresentWatcher() {
  static std::function<void(HWND, const Surface&, const RECT&)> watcher;
  return watcher;
}

void Present(Window& top, const Surface& pixels, const RECT& area) {
  if (PresentWatcher()) PresentWatcher()(top.handle, pixels, area);
  Presentation().present(top, pixels, area);
}

}  // namespace

void PresentWindow(const std::shared_ptr<Window>& window, const RECT& area) {
  std::shared_ptr<Window> top = TopLevelOf(window);
  if (!top || !IsShown(*top)) return;
  // The area in the top-level window's client coordinates.
  POINT offset = ClientOriginOnScreen(*window), topOrigin = ClientOriginOnScreen(*top);
  LONG dx = offset.x - topOrigin.x, dy = offset.y - topOrigin.y;
  RECT shown{area.left + dx, area.top + dy, area.right + dx, area.bottom + dy};
  if (HasShownChildren(*top))
    Present(*top, ComposeClient(*top), shown);
  else
    Present(*top, *top->surface, shown);
}

}  // namespace ozmira::platform

namespace ozmira::testing {

void WatchPresents(std::function<void(HWND, const Surface&, const RECT&)> watcher) {
  platform::PresentWatcher() = std::move(watcher);
}

Surface ScreenSurface() { return platform::ComposeScreen(); }

std::uint32_t ScreenPixel(int x, int y) {
  Surface screen = platform::ComposeScreen();
  // Outside the screen the answer is 0, the value a fresh desktop pixel also has.
  if (x < 0 || y < 0 || x >= screen.width || y >= screen.height) return 0;
  return screen.pixels[static_cast<std::size_t>(y) * screen.width + x];
}

Surface WindowPixels(HWND handle) {
  std::shared_ptr<platform::Window> window = platform::WindowOf(handle);
  return window ? platform::ComposeClient(*window) : Surface{};
}

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> shown;
  for (const auto& window : platform::ZOrder())
    if (platform::IsShown(*window)) shown.push_back(window->handle);
  return shown;
}

}  // namespace ozmira::testing
