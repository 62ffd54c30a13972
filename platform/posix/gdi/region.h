// Regions as disjoint rectangles in bands: sorted top to bottom, each band's rectangles
// left to right and of the band's height, touching bands with equal rectangles merged.
// This form is unique, so equal regions have equal rectangles.
#pragma once

#include <vector>

#include "platform/posix/gdi/objects.h"

namespace ozmira::platform::gdi {

struct Region : Object {
  static constexpr Kind kKind = Kind::Region;
  Region() : Object(kKind) {}

  std::vector<RECT> rects;
};

// The region of one rectangle, corners put in order; empty when it has no area.
std::vector<RECT> RectangleRegion(LONG left, LONG top, LONG right, LONG bottom);
// first `mode` second, for RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF.
std::vector<RECT> CombineRegions(const std::vector<RECT>& first, const std::vector<RECT>& second,
                                 int mode);
// NULLREGION, SIMPLEREGION or COMPLEXREGION.
int RegionKind(const std::vector<RECT>& rects);

}  // namespace ozmira::platform::gdi
