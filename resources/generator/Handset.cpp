#include <algorithm>
#include <cmath>
#include <numbers>

#include "resources/generator/Pictures.h"

namespace ozmira::resources {
namespace {

constexpr int kWidth = 90;
constexpr int kHeight = 209;
constexpr double kMiddle = kWidth / 2.0;

// The body: a wide head holding the buttons, narrowing into the grip.
double HalfWidthAt(double y) {
  constexpr double head = 32, grip = 25;
  if (y < 105) return head;
  if (y > 150) return grip;
  const double t = (y - 105) / 45;
  return head + (grip - head) * (3 * t * t - 2 * t * t * t);
}

bool InBody(double x, double y, double margin) {
  constexpr double top = 5, bottom = 204, radius = 20;
  if (y < top - margin || y > bottom + margin) return false;
  const double half = HalfWidthAt(y) + margin;
  const double dx = std::abs(x - kMiddle);
  if (dx > half) return false;
  // Round the four corners.
  const double cornerY =
      y < top + radius ? top + radius - y : (y > bottom - radius ? y - (bottom - radius) : 0);
  const double cornerX = std::max(0.0, dx - (half - radius));
  return cornerX * cornerX + cornerY * cornerY <= (radius + margin) * (radius + margin);
}

// A domed button: lit from the upper left.
Paint Dome(double cx, double cy, double radius, Colour lit, Colour shade) {
  return [=](double x, double y) {
    const double d =
        std::hypot(x - (cx - radius * 0.35), y - (cy - radius * 0.35)) / (radius * 1.4);
    return Mix(lit, shade, std::clamp(d, 0.0, 1.0));
  };
}

void Button(Canvas& canvas, double cx, double cy, double radius, Colour lit, Colour shade) {
  canvas.Fill(Circle(cx, cy, radius + 1), FromBytes(8, 16, 44));
  canvas.Fill(Circle(cx, cy, radius), Dome(cx, cy, radius, lit, shade));
}

}  // namespace

Canvas DrawHandset() {
  Canvas canvas(kWidth, kHeight, FromBytes(242, 233, 208));
  // A soft shadow to the lower right lifts the handset off the background.
  canvas.Fill([](double x, double y) { return InBody(x - 3, y - 3, 0); },
              Colour{0.45, 0.38, 0.25, 0.35});
  canvas.Fill([](double x, double y) { return InBody(x, y, 0); },
              [](double x, double) {
                // Dark blue, lit from the left.
                const double t = std::clamp((x - (kMiddle - 32)) / 64, 0.0, 1.0);
                return Mix(FromBytes(44, 72, 150), FromBytes(12, 26, 82), t);
              });
  // The rim's highlight on the left side.
  canvas.Fill([](double x, double y) { return InBody(x, y, 0) && !InBody(x - 2, y, 0); },
              Colour{0.6, 0.7, 0.95, 0.6});

  // The infrared window at the top.
  canvas.Fill(RoundedRectangle(33, 10, 57, 19, 4), FromBytes(36, 8, 20));
  canvas.Fill(RoundedRectangle(36, 11.5, 46, 14, 1.2), Colour{1, 1, 1, 0.35});

  // The large green centre button, ringed by eight small grey ones.
  constexpr double cx = kMiddle, cy = 64;
  const Colour greyLit = FromBytes(225, 225, 230), greyShade = FromBytes(120, 122, 132);
  for (int i = 0; i < 8; ++i) {
    const double angle = i * std::numbers::pi / 4;
    Button(canvas, cx + 23 * std::cos(angle), cy + 23 * std::sin(angle), 4.5, greyLit, greyShade);
  }
  Button(canvas, cx, cy, 14, FromBytes(150, 240, 130), FromBytes(18, 130, 36));

  // Below: two oblong keys and a grid of small grey buttons.
  for (double x : {26.0, 50.0}) {
    canvas.Fill(RoundedRectangle(x - 1, 102, x + 15, 111, 4.5), FromBytes(8, 16, 44));
    canvas.Fill(RoundedRectangle(x, 103, x + 14, 110, 3.5),
                Dome(x + 7, 106.5, 7, greyLit, greyShade));
  }
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      Button(canvas, kMiddle + (column - 1) * 14, 128 + row * 14, 4, greyLit, greyShade);

  // The maker's stripe near the bottom.
  canvas.Fill(RoundedRectangle(34, 186, 56, 189, 1.5), FromBytes(110, 130, 185));
  return canvas;
}

}  // namespace ozmira::resources
