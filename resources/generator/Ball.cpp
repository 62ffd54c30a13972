#include <algorithm>
#include <cmath>

#include "resources/generator/Pictures.h"

namespace ozmira::resources {

Canvas DrawBall(int size) {
  Canvas canvas(size, size, Colour{0, 0, 0, 0});
  const double c = size / 2.0;
  const double radius = size / 2.0 - std::max(0.5, size / 24.0);
  // The light comes from the upper left, towards the viewer.
  const double light[3] = {-0.45, -0.55, 0.70};
  const double halfway[3] = {light[0] / 2, light[1] / 2, (light[2] + 1) / 2};
  const double halfwayLength = std::hypot(halfway[0], halfway[1], halfway[2]);

  canvas.Fill(Circle(c, c, radius), [&](double x, double y) {
    const double nx = (x - c) / radius, ny = (y - c) / radius;
    const double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
    const double diffuse = std::max(0.0, nx * light[0] + ny * light[1] + nz * light[2]);
    const double facing =
        std::max(0.0, (nx * halfway[0] + ny * halfway[1] + nz * halfway[2]) / halfwayLength);
    const double specular = std::pow(facing, 30);
    Colour colour = Mix(FromBytes(90, 0, 0), FromBytes(235, 30, 25), diffuse);
    // Light thrown back from below rims the lower edge.
    colour =
        Mix(colour, FromBytes(255, 90, 70), std::clamp((ny - 0.55) * 1.2, 0.0, 0.35) * (1 - nz));
    return Mix(colour, Colour{1, 1, 1, 1}, std::min(1.0, specular * 1.2));
  });

  // The gloss: a soft white window over the upper part of the ball.
  const double gx = c, gy = c - radius * 0.45, gw = radius * 0.62, gh = radius * 0.40;
  canvas.Fill(
      [=](double x, double y) {
        const double dx = (x - gx) / gw, dy = (y - gy) / gh;
        return dx * dx + dy * dy <= 1;
      },
      [=](double, double y) {
        const double t = std::clamp((y - (gy - gh)) / (2 * gh), 0.0, 1.0);
        return Colour{1, 1, 1, 0.75 * (1 - t)};
      });
  return canvas;
}

}  // namespace ozmira::resources
