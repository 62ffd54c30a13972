/*
 * Composites painted shapes onto a grid of straight-alpha pixels. A fill tests a pixel's sample
 * points against the shape, averages the paint found there into one colour and a coverage, and
 * blends that with what the pixel already holds. Later fills lie over earlier ones, so the order
 * of calls decides the picture.
 */
#include "resources/generator/Canvas.h"

#include <algorithm>
#include <cmath>

namespace ozmira::resources {
namespace {
constexpr int kSamples = 5;  // per axis: 25 samples a pixel
}

// The amount is not clamped: 0 gives `from`, 1 gives `to`, and alpha is mixed like the colours.
Colour Mix(Colour from, Colour to, double amount) {
  return {from.r + (to.r - from.r) * amount, from.g + (to.g - from.g) * amount,
          from.b + (to.b - from.b) * amount, from.a + (to.a - from.a) * amount};
}

Colour FromBytes(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0, 1}; }

// Clamping first keeps the byte from wrapping; 0.5 becomes 127.5 and rounds to 128.
std::uint8_t Channel(double value) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
}

Canvas::Canvas(int width, int height, Colour background)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width * height), background) {}

void Canvas::Fill(const Shape& shape, const Paint& paint) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      Colour sum{0, 0, 0, 0};
      int inside = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const double px = x + (sx + 0.5) / kSamples;
          const double py = y + (sy + 0.5) / kSamples;
          if (!shape(px, py)) continue;
          const Colour c = paint(px, py);
          // Sum premultiplied, so that partly transparent paint mixes correctly.
          sum.r += c.r * c.a;
          sum.g += c.g * c.a;
          sum.b += c.b * c.a;
          sum.a += c.a;
          ++inside;
        }
      }
      if (inside == 0) continue;
      // With 10 of 25 samples inside and a paint alpha of 0.5, sum.a is 5 and the coverage 0.2.
      const double coverage = sum.a / (kSamples * kSamples);
      const Colour over{sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, coverage};
      const Colour under = At(x, y);
      // Porter-Duff "over" with straight alpha.
      const double alpha = over.a + under.a * (1 - over.a);
      if (alpha <= 0) continue;
      auto blend = [&](double top, double bottom) {
        return (top * over.a + bottom * under.a * (1 - over.a)) / alpha;
      };
      Set(x, y, {blend(over.r, under.r), blend(over.g, under.g), blend(over.b, under.b), alpha});
    }
  }
}

void Canvas::Fill(const Shape& shape, Colour colour) {
  Fill(shape, [colour](double, double) { return colour; });
}

Shape Circle(double cx, double cy, double radius) {
  return [=](double x, double y) {
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
  };
}

Shape RoundedRectangle(double left, double top, double right, double bottom, double radius) {
  return [=](double x, double y) {
    if (x < left || x > right || y < top || y > bottom) return false;
    // Distance into a corner's zone, 0 between the zones: left 33, radius 4 and x 34 give dx 3.
    // Beside a single edge the distance is at most the radius, so just the corners are cut.
    const double dx = std::max({left + radius - x, 0.0, x - (right - radius)});
    const double dy = std::max({top + radius - y, 0.0, y - (bottom - radius)});
    return dx * dx + dy * dy <= radius * radius;
  };
}

}  // namespace ozmira::resources
