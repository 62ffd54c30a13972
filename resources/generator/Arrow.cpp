#include <algorithm>
#include <cmath>

#include "resources/generator/Pictures.h"

namespace ozmira::resources {
namespace {

constexpr int kSize = 60;
constexpr double kHeadLength = 30;  // along the arrow's axis
constexpr double kHeadHalfWidth = 17;
constexpr double kShaftHalfWidth = 7;
constexpr double kLength = 75;  // tip to tail
constexpr double kOutline = 1.4;
constexpr double kSlope = kHeadHalfWidth / kHeadLength;

// How far the head's apex moves back along the axis when its sides move out by `margin`.
double ApexShift(double margin) { return margin * std::sqrt(1 + kSlope * kSlope) / kSlope; }

// The tip lies on the corner's diagonal so that the outline's apex touches the corner
// pixel without covering it: that pixel is the transparent colour.
const double kTip = 1 + ApexShift(kOutline) / std::sqrt(2.0);

// Position along the arrow's axis (from the tip) and across it, for the arrow whose tip is
// at the upper-left corner.
struct AxisPoint {
  double along, across;
};
AxisPoint ToAxis(double x, double y) {
  const double dx = x - kTip, dy = y - kTip;
  return {(dx + dy) / std::sqrt(2.0), (dx - dy) / std::sqrt(2.0)};
}

// The arrow grown by `margin` on every side.
bool InArrow(AxisPoint p, double margin) {
  const double tipShift = ApexShift(margin);
  const bool head = p.along >= -tipShift && p.along <= kHeadLength + margin &&
                    std::abs(p.across) <= (p.along + tipShift) * kSlope;
  const bool shaft = p.along >= kHeadLength * 0.5 && p.along <= kLength + margin &&
                     std::abs(p.across) <= kShaftHalfWidth + margin;
  return head || shaft;
}

}  // namespace

Canvas DrawArrow(Corner corner) {
  const Colour navy = FromBytes(kNavy[0], kNavy[1], kNavy[2]);
  Canvas canvas(kSize, kSize, navy);
  auto shape = [](double margin) {
    return [margin](double x, double y) { return InArrow(ToAxis(x, y), margin); };
  };
  // Edges are mixed with navy; even the thinnest edge (one sample of a pixel's 25) moves
  // a pixel off navy, so no pixel of the arrow can take the transparent colour.
  canvas.Fill(shape(kOutline), FromBytes(140, 52, 0));
  const Colour light = FromBytes(255, 222, 130);
  const Colour dark = FromBytes(214, 88, 0);
  canvas.Fill(shape(0), [&](double x, double y) {
    const AxisPoint p = ToAxis(x, y);
    // Light at the tip, darker towards the tail, and a little lighter on the upper side.
    const Colour along = Mix(light, dark, std::clamp(p.along / kLength, 0.0, 1.0));
    return Mix(along, light, std::clamp(-p.across / 40, 0.0, 0.25));
  });

  if (corner == Corner::UpperLeft) return canvas;

  // The lower-right arrow is the same picture turned by half a turn, pixel for pixel.
  Canvas turned = canvas;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) turned.Set(x, y, canvas.At(kSize - 1 - x, kSize - 1 - y));
  return turned;
}

}  // namespace ozmira::resources
