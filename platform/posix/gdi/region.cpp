// Region arithmetic and the region calls.
#include "platform/posix/gdi/region.h"

#include <algorithm>
#include <utility>

#include "platform/posix/gdi/gdi.h"
#include "platform/posix/gdi/surface.h"

namespace ozmira::platform::gdi {
namespace {

// A half-open run [left, right) within one band. CombineRegions compares lists of them to find
// bands that can merge.
struct Span {
  LONG left, right;
  bool operator==(const Span&) const = default;
};

// The spans of the region's band that covers [top, bottom), a slice of one of its bands.
std::vector<Span> SpansIn(const std::vector<RECT>& rects, LONG top, LONG bottom) {
  std::vector<Span> spans;
  // Top and bottom are neighbouring entries of Edges, so no rectangle starts or ends between them:
  // each one covers the whole slice or misses it.
  for (const RECT& r : rects)
    if (r.top <= top && r.bottom >= bottom) spans.push_back({r.left, r.right});
  return spans;
}

bool Keeps(int mode, bool inFirst, bool inSecond) {
  switch (mode) {
    case RGN_AND:
      return inFirst && inSecond;
    case RGN_OR:
      return inFirst || inSecond;
    case RGN_XOR:
      return inFirst != inSecond;
    default:  // RGN_DIFF
      return inFirst && !inSecond;
  }
}

// The right end is outside, so of two touching spans only the second covers the shared x.
bool Covers(const std::vector<Span>& spans, LONG x) {
  return std::any_of(spans.begin(), spans.end(),
                     [x](const Span& s) { return s.left <= x && x < s.right; });
}

// Every start and end of the two lists' items (spans or rectangles), ascending, once each.
template <class Item, class Start, class End>
std::vector<LONG> Edges(const std::vector<Item>& first, const std::vector<Item>& second,
                        Start start, End end) {
  std::vector<LONG> edges;
  for (const auto* items : {&first, &second})
    for (const Item& item : *items) edges.insert(edges.end(), {item.*start, item.*end});
  // unique removes only neighbouring duplicates, so the sort has to come first.
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  return edges;
}

// Membership changes only at an edge, so testing x decides the whole piece up to the next edge.
// For [0, 10) and [5, 15) the edges are 0, 5, 10, 15: RGN_XOR keeps [0, 5) and [10, 15), while
// RGN_OR joins its three pieces into [0, 15).
std::vector<Span> CombineSpans(const std::vector<Span>& first, const std::vector<Span>& second,
                               int mode) {
  const std::vector<LONG> edges = Edges(first, second, &Span::left, &Span::right);
  std::vector<Span> result;
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    const LONG x = edges[i];
    if (!Keeps(mode, Covers(first, x), Covers(second, x))) continue;
    // Touching pieces must be joined, or the same band could come out cut in different ways and
    // the comparison in CombineRegions would miss it.
    if (!result.empty() && result.back().right == x)
      result.back().right = edges[i + 1];
    else
      result.push_back({x, edges[i + 1]});
  }
  return result;
}

}  // namespace

std::vector<RECT> RectangleRegion(LONG left, LONG top, LONG right, LONG bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (left == right || top == bottom) return {};
  return {RECT{left, top, right, bottom}};
}

// Cuts both regions into slices at every top and bottom, combines each slice as spans and merges
// equal slices that touch. RGN_OR of (0, 0, 10, 10) and (0, 5, 10, 15) gives slices 0-5, 5-10 and
// 10-15, all with the span [0, 10), hence the one rectangle (0, 0, 10, 15).
std::vector<RECT> CombineRegions(const std::vector<RECT>& first, const std::vector<RECT>& second,
                                 int mode) {
  const std::vector<LONG> edges = Edges(first, second, &RECT::top, &RECT::bottom);
  std::vector<RECT> result;
  std::vector<Span> previous;
  // Index in result of the last band's first rectangle; that band runs from there to the end of
  // result.
  std::size_t previousStart = 0;
  LONG previousBottom = 0;
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    const LONG top = edges[i], bottom = edges[i + 1];
    std::vector<Span> spans =
        CombineSpans(SpansIn(first, top, bottom), SpansIn(second, top, bottom), mode);
    // An empty slice is a gap, and the band above must not be stretched across it.
    if (spans.empty()) {
      previous.clear();
      continue;
    }
    if (!previous.empty() && previousBottom == top && spans == previous) {
      // The same spans continue directly below, so the last band's rectangles grow downwards and
      // no new ones are added.
      for (std::size_t j = previousStart; j < result.size(); ++j) result[j].bottom = bottom;
    } else {
      previousStart = result.size();
      for (const Span& s : spans) result.push_back({s.left, top, s.right, bottom});
      previous = std::move(spans);
    }
    previousBottom = bottom;
  }
  return result;
}

int RegionKind(const std::vector<RECT>& rects) {
  return rects.empty() ? NULLREGION : rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace ozmira::platform::gdi

using namespace ozmira::platform::gdi;

namespace ozmira::platform {

// The copy is made under the lock, so the caller can walk it while the region changes or goes
// away.
std::vector<RECT> RegionRectangles(HRGN handle) {
  std::lock_guard guard(Lock());
  auto* region = Find<Region>(handle);
  return region ? region->rects : std::vector<RECT>{};
}

}  // namespace ozmira::platform

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  auto region = std::make_unique<Region>();
  region->rects = RectangleRegion(left, top, right, bottom);
  return Register<HRGN>(std::move(region));
}

// The destination must already exist and may also be one of the sources, since the new rectangles
// are complete before they replace the old. On RGN_ERROR it keeps its former contents.
int CombineRgn(HRGN destination, HRGN first, HRGN second, int mode) {
  std::lock_guard guard(Lock());
  auto* target = Find<Region>(destination);
  auto* a = Find<Region>(first);
  if (!target || !a || mode < RGN_AND || mode > RGN_COPY) return RGN_ERROR;
  if (mode == RGN_COPY) {
    target->rects = a->rects;
  } else {
    // Looked up only here, so RGN_COPY works with a null second region.
    auto* b = Find<Region>(second);
    if (!b) return RGN_ERROR;
    target->rects = CombineRegions(a->rects, b->rects, mode);
  }
  return RegionKind(target->rects);
}

int GetRgnBox(HRGN handle, LPRECT box) {
  std::lock_guard guard(Lock());
  auto* region = Find<Region>(handle);
  if (!region || !box) return RGN_ERROR;
  *box = RECT{0, 0, 0, 0};
  if (!region->rects.empty()) {
    // Bands run top to bottom, so the first and last rectangles hold the top and bottom.
    *box = {region->rects.front().left, region->rects.front().top, region->rects.front().right,
            region->rects.back().bottom};
    // Bands differ in width, so the outermost left and right can be in any rectangle.
    for (const RECT& r : region->rects) {
      box->left = std::min(box->left, r.left);
      box->right = std::max(box->right, r.right);
    }
  }
  return RegionKind(region->rects);
}
