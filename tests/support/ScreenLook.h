// Looking at pictures of the calibration: which part of an area differs from the
// window's blue, and how many of its pixels are orange, red, light grey or navy.
#pragma once

#include <cstdint>
#include <string>

#include "platform/testing.h"

namespace ozmira::test {

inline constexpr std::uint32_t kCalibrationBlue = 0x1E1EA7;  // the window's background
inline constexpr std::uint32_t kArrowNavy = 0x000080;        // the arrows' own background

// Pixels 0x00RRGGBB, top row first: what the platform's test hooks give, and what a
// screenshot of an X display is turned into.
using Picture = ozmira::testing::Surface;

struct Box {
  int left, top, right, bottom;  // inclusive
};

struct Look {
  bool any = false;                      // some pixel is not the window's blue
  Box bounds{1 << 30, 1 << 30, -1, -1};  // of those pixels
  int orange = 0, red = 0, grey = 0, navy = 0;
};

Look LookAt(const Picture& picture, Box area);
std::string Describe(const Look& look);

// The places of a 1024 x 768 screen.
inline constexpr Box kWholeScreen{0, 0, 1023, 767};
inline constexpr Box kUpperLeftCorner{0, 0, 200, 200};
inline constexpr Box kLowerRightCorner{824, 568, 1023, 767};
inline constexpr Box kLeftBall{412, 30, 443, 61};
inline constexpr Box kRightBall{612, 30, 643, 61};
inline constexpr Box kMiddleBand{0, 300, 1023, 467};
inline constexpr Box kNoticeBand{0, 412, 1023, 467};

// What each phase must show, as test expectations (with `what` in their messages).
void ExpectUpperLeftArrow(const Picture& picture, const std::string& what);
void ExpectLowerRightArrow(const Picture& picture, const std::string& what);
void ExpectInstruction(const Picture& picture, const std::string& what);
void ExpectBall(const Picture& picture, Box where, const std::string& what);
void ExpectBlank(const Picture& picture, Box where, const std::string& what);

}  // namespace ozmira::test
