// The comparison of the two hosts' pictures, on pictures made here: a pixel of a
// picture that differs is found wherever no font is involved, and text passes only
// within its tolerance.
#include "tests/pictures/Compare.h"

#include <gtest/gtest.h>

#include <functional>

namespace ozmira::test {
namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr std::uint32_t kOrange = 0xF09020, kRed = 0xC01010, kGrey = 0xDCDCDC, kFace = 0xF0F0F0,
                        kInk = 0x000000, kBorder = 0x646464;

void Fill(Picture& p, Box b, std::uint32_t colour) {
  for (int y = b.top; y <= b.bottom; ++y)
    for (int x = b.left; x <= b.right; ++x)
      p.pixels[static_cast<std::size_t>(y) * p.width + x] = colour;
}

Picture Blue() {
  Picture p;
  p.width = kWidth;
  p.height = kHeight;
  p.pixels.assign(static_cast<std::size_t>(kWidth) * kHeight, kCalibrationBlue);
  return p;
}

// The upper-left phase: an arrow, the left ball and a line of instruction `shift`
// pixels to the right.
Picture UpperLeft(int shift) {
  Picture p = Blue();
  const CalibrationPlaces places{kWidth, kHeight};
  Fill(p, places.UpperLeftArrow(), kOrange);
  Fill(p, places.LeftBall(), kRed);
  Fill(p, {100 + shift, 376, 900 + shift, 394}, kGrey);
  return p;
}

// The keep dialog with its border, face, handset picture and three lines of text, the
// first `shift` pixels to the right.
Picture Dialog(int shift) {
  Picture p = Blue();
  Fill(p, {142, 233, 881, 534}, kBorder);
  Fill(p, {143, 234, 880, 533}, kFace);
  Fill(p, {770, 253, 859, 461}, kOrange);
  Fill(p, {165 + shift, 288, 709 + shift, 301}, kInk);
  Fill(p, {185, 343, 654, 356}, kInk);
  Fill(p, {335, 480, 634, 493}, kInk);
  return p;
}

TEST(PictureComparison, FindsEveryDifferenceThatNoFontExplains) {
  struct Row {
    const char* change;
    PictureKind kind;
    std::function<Picture()> linux;
    bool same;
  };
  const Row rows[] = {
      {"nothing", PictureKind::UpperLeft, [] { return UpperLeft(0); }, true},
      {"one pixel of the arrow", PictureKind::UpperLeft,
       [] {
         Picture p = UpperLeft(0);
         Fill(p, {40, 40, 40, 40}, kCalibrationBlue);
         return p;
       },
       false},
      {"a ball's pixel one step darker", PictureKind::UpperLeft,
       [] {
         Picture p = UpperLeft(0);
         Fill(p, {420, 40, 420, 40}, kRed - 0x010000);
         return p;
       },
       false},
      {"the text moved by the tolerance", PictureKind::UpperLeft,
       [] { return UpperLeft(kTextEdgeTolerance); }, true},
      {"the text moved by more", PictureKind::UpperLeft,
       [] { return UpperLeft(kTextEdgeTolerance + 1); }, false},
      {"nothing", PictureKind::KeepDialog, [] { return Dialog(0); }, true},
      {"a line moved by the tolerance", PictureKind::KeepDialog,
       [] { return Dialog(kTextEdgeTolerance); }, true},
      {"a line moved by more", PictureKind::KeepDialog,
       [] { return Dialog(kTextEdgeTolerance + 1); }, false},
      {"a pixel of the handset picture", PictureKind::KeepDialog,
       [] {
         Picture p = Dialog(0);
         Fill(p, {800, 300, 800, 300}, kFace);
         return p;
       },
       false},
      {"the face's colour", PictureKind::KeepDialog,
       [] {
         Picture p = Dialog(0);
         Fill(p, {143, 234, 160, 240}, 0xF5F5F5);
         return p;
       },
       false},
      {"the dialog one pixel wider", PictureKind::KeepDialog,
       [] {
         Picture p = Dialog(0);
         Fill(p, {882, 233, 882, 534}, kBorder);
         return p;
       },
       false},
  };
  for (const Row& row : rows) {
    const Picture wine = row.kind == PictureKind::UpperLeft ? UpperLeft(0) : Dialog(0);
    const Comparison c = ComparePictures(row.kind, wine, row.linux());
    EXPECT_EQ(c.differences.empty(), row.same) << row.change << ": " << c.summary;
  }
}

}  // namespace
}  // namespace ozmira::test
