// A picture being drawn: straight-alpha colours in 0..1, shapes filled with coverage
// from a grid of samples per pixel, so edges come out smooth.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace ozmira::resources {

struct Colour {
  double r = 0, g = 0, b = 0, a = 1;
};

Colour Mix(Colour from, Colour to, double amount);
Colour FromBytes(int r, int g, int b);

// Picture coordinates: x to the right, y downwards, pixel (i, j) covers [i, i+1) x [j, j+1).
using Shape = std::function<bool(double x, double y)>;
using Paint = std::function<Colour(double x, double y)>;

class Canvas {
 public:
  Canvas(int width, int height, Colour background);

  int Width() const { return width_; }
  int Height() const { return height_; }
  Colour At(int x, int y) const { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }
  void Set(int x, int y, Colour colour) {
    pixels_[static_cast<std::size_t>(y * width_ + x)] = colour;
  }

  // Lays `paint` over the picture wherever `shape` holds, each pixel in proportion to the
  // share of its samples inside the shape.
  void Fill(const Shape& shape, const Paint& paint);
  void Fill(const Shape& shape, Colour colour);

 private:
  int width_;
  int height_;
  std::vector<Colour> pixels_;
};

// 8-bit channels of a colour, rounded.
std::uint8_t Channel(double value);

// Shapes used by several pictures.
Shape Circle(double cx, double cy, double radius);
Shape RoundedRectangle(double left, double top, double right, double bottom, double radius);

}  // namespace ozmira::resources
