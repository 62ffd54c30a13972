// Update regions, the paint cycle and window device contexts.
#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <utility>
#include <vector>

#include "platform/posix/gdi/gdi.h"
#include "platform/posix/kernel/kernel.h"
#include "platform/posix/present/present.h"
#include "platform/posix/user/compose.h"
#include "platform/posix/user/message_queue.h"
#include "platform/posix/user/painting.h"
#include "platform/posix/user/window_registry.h"

namespace ozmira::platform {
namespace {

// The surfaces that live device contexts draw into: a context may outlive its window
// (a paint that a window procedure destroys its window in), never its pixels.
std::map<HDC, std::shared_ptr<Surface>>& ContextSurfaces() {
  static std::map<HDC, std::shared_ptr<Surface>> surfaces;
  return surfaces;
}

HDC OpenContext(const std::shared_ptr<Surface>& surface) {
  // The context gets only a bare pointer to the surface. The map entry made below holds the shared
  // reference that keeps the pixels while the context is open.
  HDC dc = CreateSurfaceDC(surface.get());
  if (!dc) return nullptr;
  std::lock_guard lock(WindowLock());
  ContextSurfaces()[dc] = surface;
  return dc;
}

bool CloseContext(HDC dc) {
  {
    std::lock_guard lock(WindowLock());
    // The map decides whether the context was opened here. A null, foreign or already closed one
    // erases nothing and returns false before DeleteDC is reached.
    if (ContextSurfaces().erase(dc) == 0) return false;
  }
  DeleteDC(dc);
  return true;
}

// Adds `area` (client coordinates; null: the whole client area) to the window's update
// region. With the lock held.
void AddToUpdate(Window& window, HRGN area, bool erase) {
  if (!IsShown(window)) return;
  HRGN added = CreateRectRgn(0, 0, window.surface->width, window.surface->height);
  // `added` starts as the whole client area, so the intersection also cuts off what lies outside
  // it: in a 100 x 50 window, (90,40)-(120,80) adds only (90,40)-(100,50).
  if (area) CombineRgn(added, added, area, RGN_AND);
  if (window.update) {
    CombineRgn(window.update, window.update, added, RGN_OR);
    DeleteObject(added);
  } else {
    // With no earlier region `added` itself becomes the window's, which is why only the merging
    // branch deletes it.
    window.update = added;
  }
  RECT box{};
  // An area wholly outside the client area adds nothing. Dropping the empty region here matters
  // because UpdateWindow tests only whether the pointer is set.
  if (GetRgnBox(window.update, &box) == NULLREGION) {
    DropUpdate(window);
    return;
  }
  // The flag only accumulates: a later call without erase does not cancel an erase that is already
  // waiting.
  if (erase) window.erase = true;
  window.queue->Wake();
}

BOOL Invalidate(HWND handle, HRGN area, BOOL erase) {
  std::shared_ptr<Window> window = LiveWindow(handle);
  if (!window) return FALSE;
  std::lock_guard lock(WindowLock());
  AddToUpdate(*window, area, erase != FALSE);
  return TRUE;
}

// Erases the window's update region now, through its own WM_ERASEBKGND handling.
void EraseNow(const std::shared_ptr<Window>& window) {
  HDC dc = OpenContext(window->surface);
  if (!dc) return;
  {
    std::lock_guard lock(WindowLock());
    // The flag and region are read again under the lock, since a hidden window took no update and
    // an earlier window's handler may have painted this one.
    if (!window->update || !window->erase) {
      CloseContext(dc);
      return;
    }
    SetSurfaceDCClip(dc, window->update);  // copied: the update region stays the window's
  }
  // The lock is let go first, so other threads are not held up while the window procedure runs.
  bool erased = CallProcedure(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) != 0;
  CloseContext(dc);
  std::lock_guard lock(WindowLock());
  // The update region stays for the coming WM_PAINT; only the erase is settled, so BeginPaint does
  // not repeat it. A handler that returned 0 leaves the flag set.
  if (erased) window->erase = false;
}

// Every window of the process, whole; the calling thread's erased before returning.
void InvalidateEverything(bool erase) {
  // The list holds shared references, so a window that an erase handler destroys stays a valid
  // object until the loops end.
  std::vector<std::shared_ptr<Window>> windows = AllWindows();
  {
    std::lock_guard lock(WindowLock());
    for (const std::shared_ptr<Window>& window : windows) AddToUpdate(*window, nullptr, erase);
  }
  if (!erase) return;
  for (const std::shared_ptr<Window>& window : windows)
    if (window->queue == ThisThreadQueue()) EraseNow(window);
  // Showing waits until all the erasing is done, and only top-level windows are shown.
  for (const std::shared_ptr<Window>& window : windows)
    if (window->queue == ThisThreadQueue() && !window->IsChild()) PresentWindow(window);
}

// Moves the kept rectangle of a surface's pixels (`rows` x `columns`) by (dx, dy) with
// both at least 0, into rows `width` wide that the pixels vector already holds, and
// clears the rest. Each row goes to a place at or after its own, so the rows move from
// the last to the first.
void MoveRowsInPlace(Surface& surface, int width, int dx, int dy, int rows, int columns) {
  std::vector<std::uint32_t>& pixels = surface.pixels;
  for (int row = dy + rows - 1; row >= dy; --row) {
    std::uint32_t* to = pixels.data() + static_cast<std::size_t>(row) * width;
    const std::uint32_t* from = pixels.data() + static_cast<std::size_t>(row - dy) * surface.width;
    std::memmove(to + dx, from, static_cast<std::size_t>(columns) * sizeof *to);
    std::fill(to, to + dx, 0u);
    std::fill(to + dx + columns, to + width, 0u);
  }
  std::fill(pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(dy) * width, 0u);
  std::fill(pixels.begin() + static_cast<std::ptrdiff_t>(dy + rows) * width, pixels.end(), 0u);
}

// The window's client pixels made `width` x `height`, what they showed moved by (dx, dy)
// and the rest left unpainted; the surface object stays, since contexts draw into it.
// A client area that grows inside its window (a frame taken away) stays in the memory
// it has, which the window reserved for its whole size, so no new pixels are touched.
// False, changing nothing, when the pixels do not fit in memory.
bool ResizeKeepingPixels(Surface& surface, int width, int height, int dx, int dy) {
  const int keptRows = std::max(0, std::min(height, surface.height + dy) - std::max(0, dy));
  const int keptColumns = std::max(0, std::min(width, surface.width + dx) - std::max(0, dx));
  const std::size_t size = static_cast<std::size_t>(width) * height;
  if (dx >= 0 && dy >= 0 && width >= surface.width && size <= surface.pixels.capacity()) {
    surface.pixels.resize(size);
    // Until something draws into them the pixels are all 0, and so they stay.
    if (surface.drawnInto) MoveRowsInPlace(surface, width, dx, dy, keptRows, keptColumns);
    surface.width = width;
    surface.height = height;
    return true;
  }
  std::vector<std::uint32_t> pixels;
  try {
    pixels.assign(size, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int row = std::max(0, dy); row < std::max(0, dy) + keptRows; ++row)
    std::copy_n(surface.pixels.data() + static_cast<std::size_t>(row - dy) * surface.width +
                    std::max(0, -dx),
                keptColumns,
                pixels.data() + static_cast<std::size_t>(row) * width + std::max(0, dx));
  surface.pixels.swap(pixels);
  surface.width = width;
  surface.height = height;
  return true;
}

// `region` moved by (dx, dy) and cut to a client area `width` x `height`.
HRGN MovedRegion(HRGN region, int dx, int dy, int width, int height) {
  HRGN moved = CreateRectRgn(0, 0, 0, 0);
  // The region is rebuilt from its rectangles, and the caller owns the result. Moved by (-2,-21),
  // (0,0)-(10,10) becomes (-2,-21)-(8,-11), which the final intersection removes entirely.
  for (const RECT& r : RegionRectangles(region)) {
    HRGN part = CreateRectRgn(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
    CombineRgn(moved, moved, part, RGN_OR);
    DeleteObject(part);
  }
  HRGN client = CreateRectRgn(0, 0, width, height);
  CombineRgn(moved, moved, client, RGN_AND);
  DeleteObject(client);
  return moved;
}

}  // namespace

bool ChangeFrame(const std::shared_ptr<Window>& window, const Frame& frame) {
  HRGN uncovered;
  {
    std::lock_guard lock(WindowLock());
    Surface& surface = *window->surface;
    // Where the old client area lies in the new one.
    const int dx = window->frame.left - frame.left, dy = window->frame.top - frame.top;
    const int width = std::max(0, window->Width() - frame.left - frame.right);
    const int height = std::max(0, window->Height() - frame.top - frame.bottom);
    uncovered = CreateRectRgn(0, 0, width, height);
    HRGN kept = CreateRectRgn(dx, dy, dx + surface.width, dy + surface.height);
    CombineRgn(uncovered, uncovered, kept, RGN_DIFF);
    DeleteObject(kept);
    if (!ResizeKeepingPixels(surface, width, height, dx, dy)) {
      DeleteObject(uncovered);
      return false;
    }
    window->frame = frame;
    if (window->update) {
      HRGN moved = MovedRegion(window->update, dx, dy, width, height);
      DeleteObject(window->update);
      window->update = moved;
    }
  }
  RECT box{};
  HDC dc = GetRgnBox(uncovered, &box) != NULLREGION ? OpenContext(window->surface) : nullptr;
  if (dc) {
    SetSurfaceDCClip(dc, uncovered);
    CallProcedure(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    CloseContext(dc);
  }
  DeleteObject(uncovered);
  Presentation().placeWindow(*window);
  // A window waiting for its paint is presented by that paint: its pixels as they stand
  // are not all painted yet.
  bool waiting;
  {
    std::lock_guard lock(WindowLock());
    waiting = window->update != nullptr;
  }
  if (!waiting) PresentWindow(window);
  return true;
}

void DropUpdate(Window& window) {
  if (window.update) DeleteObject(window.update);
  window.update = nullptr;
  window.erase = false;
}

void InvalidateTree(const std::shared_ptr<Window>& window) {
  std::lock_guard lock(WindowLock());
  AddToUpdate(*window, nullptr, true);
  // The recursion takes the lock again at each level, so WindowLock() has to be recursive. Hidden
  // children are visited too, but AddToUpdate gives them nothing.
  for (const std::shared_ptr<Window>& child : ChildrenOf(window->handle)) InvalidateTree(child);
}

HBRUSH ClassBrush(const Window& window) {
  return window.windowClass ? window.windowClass->background : nullptr;
}

bool FillWithClassBrush(const Window& window, HDC dc) {
  HBRUSH brush = ClassBrush(window);
  if (!brush) return false;
  // The rectangle is the whole client area; it is the context's clip that limits the fill to what
  // needs erasing.
  RECT client{0, 0, window.surface->width, window.surface->height};
  FillRect(dc, &client, brush);
  return true;
}

}  // namespace ozmira::platform

using namespace ozmira::platform;

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  if (!window) {
    InvalidateEverything(erase != FALSE);
    return TRUE;
  }
  // The temporary region can be deleted after the call because AddToUpdate only combines it into a
  // region of its own.
  HRGN area = rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
  BOOL done = Invalidate(window, area, erase);
  if (area) DeleteObject(area);
  return done;
}

BOOL InvalidateRgn(HWND window, HRGN region, BOOL erase) {
  return Invalidate(window, region, erase);
}

HDC BeginPaint(HWND handle, PAINTSTRUCT* paint) {
  std::shared_ptr<Window> window = WindowOf(handle);
  if (!window || !paint) {
    SetLastError(window ? EINVAL : ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  HRGN update;
  bool erase;
  {
    std::lock_guard lock(WindowLock());
    // The region is taken before any handler runs, so whatever is invalidated during the erase or
    // the paint starts a new region and leads to another paint.
    update = std::exchange(window->update, nullptr);
    erase = std::exchange(window->erase, false);
  }
  // With nothing waiting, the context is clipped to an empty region, so painting without an update
  // draws nothing.
  if (!update) update = CreateRectRgn(0, 0, 0, 0);
  *paint = PAINTSTRUCT{};
  paint->hdc = OpenContext(window->surface);
  if (paint->hdc) {
    SetSurfaceDCClip(paint->hdc, update);
    GetRgnBox(update, &paint->rcPaint);
    // fErase stays FALSE when no erase was asked for; otherwise it is TRUE exactly when the
    // handler returned 0.
    if (erase)
      paint->fErase =
          CallProcedure(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0) == 0;
  }
  DeleteObject(update);
  return paint->hdc;
}

BOOL EndPaint(HWND handle, const PAINTSTRUCT* paint) {
  if (!paint || !CloseContext(paint->hdc)) return FALSE;
  // The window may have been destroyed during its own paint. The context is closed by then and the
  // call still succeeds, with nothing to show.
  if (std::shared_ptr<Window> window = WindowOf(handle)) PresentWindow(window, paint->rcPaint);
  return TRUE;
}

HDC GetDC(HWND handle) {
  if (!handle) return OpenContext(DesktopSurface());
  std::shared_ptr<Window> window = LiveWindow(handle);
  if (!window) return nullptr;
  return OpenContext(window->surface);
}

int ReleaseDC(HWND handle, HDC dc) {
  if (!CloseContext(dc)) return 0;
  // No record is kept of what was drawn, so the whole window is shown. A null handle, the
  // desktop's, shows nothing.
  if (std::shared_ptr<Window> window = handle ? WindowOf(handle) : nullptr) PresentWindow(window);
  return 1;
}

BOOL UpdateWindow(HWND handle) {
  std::shared_ptr<Window> window = LiveWindow(handle);
  if (!window) return FALSE;
  bool waiting;
  {
    std::lock_guard lock(WindowLock());
    waiting = window->update && IsShown(*window);
  }
  // The region is only tested here; BeginPaint takes it when the window procedure handles the
  // message.
  if (waiting) CallProcedure(window, WM_PAINT, 0, 0);
  return TRUE;
}
