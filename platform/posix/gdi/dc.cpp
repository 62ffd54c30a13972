// Memory and surface device contexts, selection, colours and pixels.
#include "platform/posix/gdi/dc.h"

#include <algorithm>
#include <utility>

#include "platform/posix/gdi/bitmap.h"
#include "platform/posix/gdi/brush.h"
#include "platform/posix/gdi/font.h"
#include "platform/posix/gdi/gdi.h"
#include "platform/testing.h"

namespace ozmira::platform::gdi {

// Keeps the state of device contexts (surface, selected objects, colours, clip) and works out
// which pixels drawing may touch. The handle functions hold the lock while they look a context up,
// and do nothing or return a failure value for a bad handle. NewContext supplies the default brush
// and font; the surface then comes from the caller or from a selected bitmap. Select, Swap and
// DeselectAll keep the selection counts that DeleteObject checks, so a selected object must be
// changed through them. Pixel access goes through DrawableParts first, because PixelAt checks no
// bounds.
RECT Intersection(const RECT& a, const RECT& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

RECT Bounds(const Surface& surface) {
  // Trust the pixels actually there over the stated size.
  if (surface.width <= 0 || surface.height <= 0) return {0, 0, 0, 0};
  // Whole rows only: width 100, height 50 and 3050 stored pixels give 3050 / 100 = 30 rows. The
  // return above keeps a zero width out of this division.
  const auto rows = std::min<std::size_t>(static_cast<std::size_t>(surface.height),
                                          surface.pixels.size() / surface.width);
  return {0, 0, surface.width, static_cast<LONG>(rows)};
}

std::vector<RECT> DrawableParts(const DeviceContext& dc, const RECT& area) {
  std::vector<RECT> parts;
  if (!dc.surface) return parts;
  const RECT inside = Intersection(area, Bounds(*dc.surface));
  if (IsEmpty(inside)) return parts;
  if (!dc.clipped) {
    parts.push_back(inside);
    return parts;
  }
  // A clipped context with no rectangles yields no parts, unlike an unclipped one, which yields
  // the whole visible area. The parts are disjoint because the clip's rectangles are.
  for (const RECT& allowed : dc.clip) {
    const RECT part = Intersection(inside, allowed);
    if (!IsEmpty(part)) parts.push_back(part);
  }
  return parts;
}

bool IsDrawable(const DeviceContext& dc, int x, int y) {
  return !DrawableParts(dc, {x, y, x + 1, y + 1}).empty();
}

namespace {

void Select(DeviceContext& dc, Bitmap* bitmap) {
  if (dc.bitmap) {
    dc.bitmap->selections--;
    dc.bitmap->selectedInto = nullptr;
  }
  dc.bitmap = bitmap;
  bitmap->selections++;
  // A stock bitmap may sit in many contexts at once, so it records no owner and SelectObject never
  // sees it as taken.
  if (!bitmap->stock) bitmap->selectedInto = &dc;
  // Points into the bitmap itself, so the bitmap must outlive its selection; the count raised
  // above makes DeleteObject refuse it.
  dc.surface = &bitmap->image;
  dc.monochrome = bitmap->monochrome;
}

// Either side may be null. Lowering before raising leaves the count unchanged when the same object
// is selected again (1, 0, 1); reaching 0 releases nothing here.
template <class T>
T* Swap(T*& slot, T* object) {
  T* previous = slot;
  if (previous) previous->selections--;
  slot = object;
  if (object) object->selections++;
  return previous;
}

// Gives up the counts but leaves dc.bitmap and dc.surface pointing at the old bitmap, so call it
// only just before the context is released.
void DeselectAll(DeviceContext& dc) {
  if (dc.bitmap) {
    dc.bitmap->selections--;
    dc.bitmap->selectedInto = nullptr;
  }
  Swap(dc.brush, static_cast<Brush*>(nullptr));
  Swap(dc.font, static_cast<Font*>(nullptr));
}

// A setting of the context: replaced and the old value returned, or read; `failure` for a
// bad context.
template <class T>
T Exchange(HDC handle, T DeviceContext::*setting, T value, T failure) {
  std::lock_guard guard(Lock());
  auto* dc = Find<DeviceContext>(handle);
  return dc ? std::exchange(dc->*setting, value) : failure;
}

std::unique_ptr<DeviceContext> NewContext() {
  auto dc = std::make_unique<DeviceContext>();
  Swap(dc->brush, DefaultBrush());
  Swap(dc->font, DefaultFont());
  return dc;
}

}  // namespace

}  // namespace ozmira::platform::gdi

using namespace ozmira::platform::gdi;

namespace ozmira::platform {

// Stores only the pointer: the surface stays the caller's and must outlive the context. It is
// marked as drawn into at once, whether or not drawing follows.
HDC CreateSurfaceDC(Surface* surface) {
  if (!surface) return nullptr;
  std::lock_guard guard(Lock());
  auto dc = NewContext();
  dc->surface = surface;
  surface->drawnInto = true;
  return Register<HDC>(std::move(dc));
}

void SetSurfaceDCClip(HDC handle, HRGN region) {
  std::lock_guard guard(Lock());
  auto* dc = Find<DeviceContext>(handle);
  if (!dc) return;
  // A null region lifts the clip, while a region without rectangles would block all drawing.
  dc->clipped = region != nullptr;
  dc->clip = region ? RegionRectangles(region) : std::vector<RECT>{};
}

}  // namespace ozmira::platform

HDC CreateCompatibleDC(HDC reference) {
  std::lock_guard guard(Lock());
  // The reference is only checked, not copied from; null is accepted. The new context takes its
  // depth from the default 1×1 bitmap, so it is monochrome until a colour bitmap is selected.
  if (reference && !Find<DeviceContext>(reference)) return nullptr;
  auto dc = NewContext();
  dc->memory = true;
  Select(*dc, DefaultBitmap());
  return Register<HDC>(std::move(dc));
}

BOOL DeleteDC(HDC handle) {
  std::lock_guard guard(Lock());
  auto* dc = Find<DeviceContext>(handle);
  if (!dc) return FALSE;
  // Must come before the release, while the context's pointers can still be read; otherwise its
  // objects would stay counted as selected and could not be deleted.
  DeselectAll(*dc);
  Release(handle);
  return TRUE;
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
  std::lock_guard guard(Lock());
  auto* dc = Find<DeviceContext>(handle);
  Object* found = Find(object);
  if (!dc || !found) return nullptr;
  switch (found->kind) {
    case Kind::Bitmap: {
      auto* bitmap = static_cast<Bitmap*>(found);
      if (!dc->memory) return nullptr;
      // Tested before selectedInto, which names this very context for a non-stock bitmap and would
      // turn the reselection into a failure.
      if (bitmap == dc->bitmap) return bitmap;
      if (bitmap->selectedInto) return nullptr;
      Bitmap* previous = dc->bitmap;
      Select(*dc, bitmap);
      return previous;
    }
    case Kind::Brush:
      return Swap(dc->brush, static_cast<Brush*>(found));
    case Kind::Font:
      return Swap(dc->font, static_cast<Font*>(found));
    default:
      return nullptr;
  }
}

BOOL DeleteObject(HGDIOBJ object) {
  std::lock_guard guard(Lock());
  Object* found = Find(object);
  if (!found) return FALSE;
  // Contexts end through DeleteDC, which first gives up their selections.
  if (found->kind == Kind::DeviceContext || found->kind == Kind::Icon) return FALSE;
  // Stock objects are shared, so deletion reports success and leaves them in place.
  if (found->stock) return TRUE;
  if (found->selections > 0) return FALSE;
  Release(object);
  return TRUE;
}

COLORREF SetBkColor(HDC dc, COLORREF colour) {
  return Exchange(dc, &DeviceContext::backgroundColour, colour, CLR_INVALID);
}

int SetBkMode(HDC dc, int mode) {
  // Rejecting other modes here keeps 0 free to mean failure in the value returned.
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return Exchange(dc, &DeviceContext::backgroundMode, mode, 0);
}

COLORREF SetTextColor(HDC dc, COLORREF colour) {
  return Exchange(dc, &DeviceContext::textColour, colour, CLR_INVALID);
}

COLORREF GetPixel(HDC handle, int x, int y) {
  std::lock_guard guard(Lock());
  auto* dc = Find<DeviceContext>(handle);
  // The clip limits reading too, and a context without a surface also ends here.
  if (!dc || !IsDrawable(*dc, x, y)) return CLR_INVALID;
  return ToColorRef(*PixelAt(*dc->surface, x, y));
}

int GetDeviceCaps(HDC handle, int index) {
  std::lock_guard guard(Lock());
  auto* dc = Find<DeviceContext>(handle);
  if (!dc) return 0;
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
      // Fixed for every context: a 12-point font comes to 12 × 96 / 72 = 16 pixels.
      return 96;
    case BITSPIXEL:
      return 32;
    case PLANES:
      return 1;
    case HORZRES:
      // For a memory context this is the selected bitmap's size, so 1 for a fresh one.
      return dc->surface ? dc->surface->width : 0;
    case VERTRES:
      return dc->surface ? dc->surface->height : 0;
    default:
      return 0;
  }
}

namespace ozmira::testing {

void DrawPixel(HDC handle, int x, int y, COLORREF colour) {
  std::lock_guard guard(Lock());
  auto* dc = Find<DeviceContext>(handle);
  if (dc && IsDrawable(*dc, x, y))
    *PixelAt(*dc->surface, x, y) = ForDepth(ToPixel(colour), dc->monochrome);
}

}  // namespace ozmira::testing
