/*
 * Judges pictures of the calibration by counting colours and measuring where something is drawn,
 * rather than by comparing exact images. LookAt gathers the figures for one area in a single pass,
 * and the expectations check them against limits for a 1024 x 768 screen. Describe puts the same
 * figures into the failure messages, so a failed test tells what was seen.
 */
#include "tests/support/ScreenLook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace ozmira::test {
namespace {

int Red(std::uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
int Green(std::uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
int Blue(std::uint32_t p) { return static_cast<int>(p & 0xFF); }

// The classes use loose limits, so blended edge pixels can count too, and they overlap: pure red
// 0xFF0000 is both orange and red.
bool IsOrange(std::uint32_t p) { return Red(p) > 150 && Blue(p) < 100 && Green(p) < Red(p); }
bool IsRed(std::uint32_t p) { return Red(p) > 120 && Green(p) < 90 && Blue(p) < 90; }
bool IsLightGrey(std::uint32_t p) { return Red(p) > 170 && Green(p) > 170 && Blue(p) > 170; }

}  // namespace

// The area is clipped to the picture, and its right and bottom edges are included. Where only the
// background is found, `any` stays false and the bounds keep their inverted start values, so they
// mean nothing.
Look LookAt(const Picture& picture, Box area) {
  Look look;
  for (int y = std::max(area.top, 0); y <= std::min(area.bottom, picture.height - 1); ++y)
    for (int x = std::max(area.left, 0); x <= std::min(area.right, picture.width - 1); ++x) {
      // The mask drops the top byte, so that the comparisons see only the colour.
      std::uint32_t p = picture.pixels[static_cast<std::size_t>(y) * picture.width + x] & 0xFFFFFF;
      look.navy += p == kArrowNavy;
      if (p == kCalibrationBlue) continue;
      look.any = true;
      // Any pixel other than the background widens the bounds, even one that falls into none of
      // the colour classes.
      look.bounds = {std::min(look.bounds.left, x), std::min(look.bounds.top, y),
                     std::max(look.bounds.right, x), std::max(look.bounds.bottom, y)};
      look.orange += IsOrange(p);
      look.red += IsRed(p);
      look.grey += IsLightGrey(p);
    }
  return look;
}

std::string Describe(const Look& l) {
  std::ostringstream out;
  out << (l.any ? "drawn" : "blank") << " in (" << l.bounds.left << ", " << l.bounds.top << ")-("
      << l.bounds.right << ", " << l.bounds.bottom << "), orange " << l.orange << ", red " << l.red
      << ", grey " << l.grey << ", navy " << l.navy;
  return out.str();
}

namespace {

// An arrow drawn inside `within`, its navy background left out, whose tip reaches into
// the upper-left or the lower-right corner of `within` (24 pixels at most, summed over
// both axes).
void ExpectArrow(const Picture& picture, Box around, Box within, bool tipAtTopLeft,
                 const std::string& what) {
  // `around` is larger than `within`, so that pixels drawn outside the permitted box are seen and
  // fail the bounds below.
  Look l = LookAt(picture, around);
  SCOPED_TRACE(what + ": " + Describe(l));
  EXPECT_GT(l.orange, 300);
  EXPECT_EQ(l.navy, 0);
  EXPECT_GE(l.bounds.left, within.left);
  EXPECT_GE(l.bounds.top, within.top);
  EXPECT_LE(l.bounds.right, within.right);
  EXPECT_LE(l.bounds.bottom, within.bottom);
  // With `within` starting at (10, 10), bounds starting at (12, 20) give 12 + 20 - 10 - 10 = 12,
  // which passes.
  if (tipAtTopLeft) {
    EXPECT_LE(l.bounds.left + l.bounds.top - within.left - within.top, 24);
  } else {
    EXPECT_LE(within.right + within.bottom - l.bounds.right - l.bounds.bottom, 24);
  }
}

}  // namespace

void ExpectUpperLeftArrow(const Picture& picture, const std::string& what) {
  ExpectArrow(picture, kUpperLeftCorner, {10, 10, 69, 69}, true, what + ", upper-left arrow");
}

void ExpectLowerRightArrow(const Picture& picture, const std::string& what) {
  // The upper-left box mirrored: 60 x 60 pixels, 10 in from the right and bottom edges (1023 -
  // 1013 and 767 - 757).
  ExpectArrow(picture, kLowerRightCorner, {954, 698, 1013, 757}, false,
              what + ", lower-right arrow");
}

void ExpectInstruction(const Picture& picture, const std::string& what) {
  Look l = LookAt(picture, kMiddleBand);
  SCOPED_TRACE(what + ", instruction: " + Describe(l));
  EXPECT_GT(l.grey, 500);
  // One line, centred on the screen, not cut off at its sides.
  EXPECT_NEAR((l.bounds.top + l.bounds.bottom) / 2.0, 384, 8);
  // Bounds from 212 to 812 have their middle at 512. The limits below keep 16 columns free on each
  // side, and the height limit rules out a second line of text.
  EXPECT_NEAR((l.bounds.left + l.bounds.right) / 2.0, 512, 8);
  EXPECT_GE(l.bounds.left, 16);
  EXPECT_LE(l.bounds.right, 1007);
  EXPECT_LT(l.bounds.bottom - l.bounds.top, 40);
}

void ExpectBall(const Picture& picture, Box where, const std::string& what) {
  Look l = LookAt(picture, where);
  // The ball boxes are 32 x 32, so more than 200 of 1024 pixels must be red; a few stray ones do
  // not pass.
  EXPECT_GT(l.red, 200) << what << ": " << Describe(l);
}

// A single pixel that is not exactly the background blue fails this, with the bounds in the
// message telling where it lies.
void ExpectBlank(const Picture& picture, Box where, const std::string& what) {
  Look l = LookAt(picture, where);
  EXPECT_FALSE(l.any) << what << ": " << Describe(l);
}

}  // namespace ozmira::test
