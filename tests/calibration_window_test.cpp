// What the calibration window shows on a headless 1024 x 768 screen, phase by phase:
// the arrows where they belong with their navy background left out, the instruction,
// the red balls only while their level is present, and a blank window while the keep
// dialog asks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "OzmiraDev.h"
#include "platform/testing.h"
#include "tests/support/CalibrationFixture.h"
#include "tests/support/ScreenLook.h"

namespace ozmira::test {
namespace {

class CalibrationWindowTest : public CalibrationTest {};

// The line of text across the middle of the window: every pixel that is not the blue,
// from 60 rows above the middle to 60 below (the arrows and balls stand farther out).
struct TextLine {
  Box bounds;
  std::vector<std::uint32_t> pixels;  // of the bounds, top row first
};
TextLine TextAcrossTheMiddle(const Picture& window) {
  const int middle = window.height / 2;
  TextLine line{LookAt(window, {0, middle - 60, window.width - 1, middle + 60}).bounds, {}};
  for (int y = line.bounds.top; y <= line.bounds.bottom; ++y)
    for (int x = line.bounds.left; x <= line.bounds.right; ++x)
      line.pixels.push_back(window.pixels[static_cast<std::size_t>(y) * window.width + x]);
  return line;
}

// The first `columns` columns of the line: both instructions begin with "Point the
// device to the ", which one font draws the same in both.
std::vector<std::uint32_t> Opening(const TextLine& line, int columns) {
  const int width = line.bounds.right - line.bounds.left + 1;
  std::vector<std::uint32_t> opening;
  for (std::size_t row = 0; row * width < line.pixels.size(); ++row)
    opening.insert(opening.end(), line.pixels.begin() + static_cast<std::ptrdiff_t>(row * width),
                   line.pixels.begin() + static_cast<std::ptrdiff_t>(row * width + columns));
  return opening;
}

// One size for both instructions, at every screen width: the one that lets the wider of
// the two fit. Fitted one by one, the lower-right text came out a pixel smaller at 22
// of these widths (1024 among them).
TEST_F(CalibrationWindowTest, BothInstructionsShareOneSizeAtEveryWidth) {
  std::ostringstream differing, cut;
  for (int width = 640; width <= 1400; width += 8) {
    const std::string size = std::to_string(width) + "x" + std::to_string(width * 3 / 4);
    setenv("OZMIRA_SCREEN_SIZE", size.c_str(), 1);
    StartOver();
    Picture upperLeft, lowerRight;
    At(500, [&] { upperLeft = testing::WindowPixels(CalibrationWindow()); });
    PressForTick(0);
    At(2000, [&] { lowerRight = testing::WindowPixels(CalibrationWindow()); });
    At(2100, [] { PostMessageA(CalibrationWindow(), WM_CLOSE, 0, 0); });
    EXPECT_EQ(OZ_Calibration(), 0) << size;
    ASSERT_EQ(upperLeft.width, width) << size;
    ASSERT_EQ(lowerRight.width, width) << size;

    const TextLine first = TextAcrossTheMiddle(upperLeft);
    const TextLine second = TextAcrossTheMiddle(lowerRight);
    for (const TextLine* line : {&first, &second})
      if (line->bounds.left <= 0 || line->bounds.right >= width - 1) cut << " " << size;
    const bool sameRows =
        first.bounds.top == second.bounds.top && first.bounds.bottom == second.bounds.bottom;
    if (!sameRows || Opening(first, 60) != Opening(second, 60))
      differing << " " << size << " (rows " << first.bounds.top << "-" << first.bounds.bottom
                << " and " << second.bounds.top << "-" << second.bounds.bottom << ")";
  }
  unsetenv("OZMIRA_SCREEN_SIZE");
  EXPECT_EQ(differing.str(), "") << "the two instructions differ in size";
  EXPECT_EQ(cut.str(), "") << "an instruction is missing or runs off the screen";
}

TEST_F(CalibrationWindowTest, EachPhaseShowsItsArrowTextAndIndicators) {
  block()->Power2[0] = 0;  // only the first level at first
  Picture first, repainted, ticked, lowerRight, swapped, confirming, confirmingWindow;
  At(500, [&] {
    first = testing::ScreenSurface();  // painted before the first tick
    // The first paint, in which the window drops its title bar, draws all of it, as a
    // paint of the whole window does.
    InvalidateRect(CalibrationWindow(), nullptr, TRUE);
    UpdateWindow(CalibrationWindow());
    repainted = testing::ScreenSurface();
  });
  At(1500, [&] { ticked = testing::ScreenSurface(); });
  At(2800, [&] { lowerRight = testing::ScreenSurface(); });
  At(3500, [&] { swapped = testing::ScreenSurface(); });
  At(5000, [&] {
    confirming = testing::ScreenSurface();
    confirmingWindow = testing::WindowPixels(CalibrationWindow());
  });
  PointAt(0, 100, 200);
  PressForTick(1);
  PointAt(3000, 900, 800);
  At(3000, [this] {
    block()->Power1[0] = 0;
    block()->Power2[0] = 60;
  });
  PressForTick(3);
  Press(6000, kDiscardBit);
  Release(6300, kDiscardBit);
  EXPECT_EQ(OZ_Calibration(), 0);

  for (const Picture* p : {&first, &ticked, &lowerRight, &swapped, &confirming}) {
    ASSERT_EQ(p->width, 1024);
    ASSERT_EQ(p->height, 768);
    EXPECT_EQ(LookAt(*p, kWholeScreen).navy, 0) << "no navy pixel reaches the screen";
  }
  ExpectUpperLeftArrow(first, "first paint");
  EXPECT_EQ(first.pixels, repainted.pixels) << "the first paint left part of the window undrawn";
  ExpectInstruction(first, "first paint");
  ExpectBlank(first, kLeftBall, "first paint, no tick yet");
  ExpectBlank(first, kRightBall, "first paint, no tick yet");
  ExpectBlank(first, kLowerRightCorner, "first paint");

  ExpectUpperLeftArrow(ticked, "first tick");
  ExpectBall(ticked, kLeftBall, "first level present");
  ExpectBlank(ticked, kRightBall, "second level absent");

  ExpectLowerRightArrow(lowerRight, "lower-right phase");
  ExpectInstruction(lowerRight, "lower-right phase");
  ExpectBlank(lowerRight, kUpperLeftCorner, "lower-right phase");

  ExpectBlank(swapped, kLeftBall, "first level gone");
  ExpectBall(swapped, kRightBall, "second level present");

  // Confirming: the window holds nothing but the indicator that is on...
  ExpectBlank(confirmingWindow, {0, 0, 611, 767}, "confirming, left of the ball");
  ExpectBlank(confirmingWindow, {644, 0, 1023, 767}, "confirming, right of the ball");
  ExpectBall(confirmingWindow, kRightBall, "confirming");
  // ... while the dialog stands in front of it, in the middle of the screen.
  EXPECT_TRUE(LookAt(confirming, {412, 334, 612, 434}).any);
}

TEST_F(CalibrationWindowTest, SameReadingNoticeStandsUnderTheInstructionUntilTheNextCorner) {
  TakeCorners(100, 200, 100, 800);
  Picture before, refused, retaken;
  At(1000, [&] { before = testing::WindowPixels(CalibrationWindow()); });
  At(3700, [&] { refused = testing::WindowPixels(CalibrationWindow()); });
  PressForTick(4);
  At(6000, [&] { retaken = testing::WindowPixels(CalibrationWindow()); });
  At(6500, [] { PostMessageA(CalibrationWindow(), WM_CLOSE, 0, 0); });
  EXPECT_EQ(OZ_Calibration(), 0);

  EXPECT_EQ(LookAt(before, kNoticeBand).grey, 0) << Describe(LookAt(before, kNoticeBand));
  Look notice = LookAt(refused, kNoticeBand);
  EXPECT_GT(notice.grey, 300) << Describe(notice);
  ExpectUpperLeftArrow(refused, "asking again");
  EXPECT_EQ(LookAt(retaken, kNoticeBand).grey, 0) << Describe(LookAt(retaken, kNoticeBand));
}

}  // namespace
}  // namespace ozmira::test
