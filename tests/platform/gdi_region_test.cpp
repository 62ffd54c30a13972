// Regions: combinations checked pixel by pixel against sets, the banded form, and the
// region calls.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>

#include "platform/posix/gdi/gdi.h"
#include "platform/posix/gdi/surface.h"

namespace ozmira::test {
namespace {

using Pixels = std::set<std::pair<int, int>>;

// Right and bottom edges are exclusive. A pixel covered by two rectangles enters the set once,
// which ExpectBanded relies on to find overlaps.
Pixels PixelsOf(HRGN region) {
  Pixels pixels;
  for (const RECT& r : platform::RegionRectangles(region))
    for (LONG y = r.top; y < r.bottom; ++y)
      for (LONG x = r.left; x < r.right; ++x) pixels.insert({x, y});
  return pixels;
}

// Rectangles are disjoint and in bands: sorted by top, then left; a band's rectangles share
// top and bottom.
void ExpectBanded(HRGN region) {
  const auto rects = platform::RegionRectangles(region);
  // The sum counts an overlapped pixel once per rectangle and the set counts it once, so the two
  // agree only when the rectangles are disjoint.
  std::size_t area = 0;
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const RECT& r = rects[i];
    EXPECT_LT(r.left, r.right);
    EXPECT_LT(r.top, r.bottom);
    area += static_cast<std::size_t>((r.right - r.left) * (r.bottom - r.top));
    if (i == 0) continue;
    const RECT& p = rects[i - 1];
    // An equal top means the same band. The gap to the left neighbour must be real: if p.right
    // equalled r.left, the two should have been one rectangle. Otherwise a new band starts, at or
    // below the end of the last.
    if (p.top == r.top) {
      EXPECT_EQ(p.bottom, r.bottom);
      EXPECT_LT(p.right, r.left) << "touching rectangles of a band are merged";
    } else {
      EXPECT_GE(r.top, p.bottom);
    }
  }
  EXPECT_EQ(area, PixelsOf(region).size()) << "rectangles overlap";
}

TEST(Region, CombinationsMatchPixelSets) {
  // The seed is fixed, so the round named in a failure message can be repeated.
  std::mt19937 random(11);
  // From 0 to 11, which keeps the regions inside the 12 × 12 square compared below.
  const auto coordinate = [&] { return static_cast<int>(random() % 12); };
  const struct {
    int mode;
    const char* name;
  } modes[] = {{RGN_AND, "AND"}, {RGN_OR, "OR"}, {RGN_XOR, "XOR"}, {RGN_DIFF, "DIFF"}};
  for (int round = 0; round < 60; ++round) {
    HRGN a = CreateRectRgn(0, 0, 0, 0), b = CreateRectRgn(0, 0, 0, 0);
    // The loop copies handles, but CombineRgn changes the region behind them, so a and b each grow
    // into a union of three pieces. Corners may come in any order or coincide, which also brings
    // in empty pieces.
    for (HRGN target : {a, b})
      for (int i = 0; i < 3; ++i) {
        HRGN piece = CreateRectRgn(coordinate(), coordinate(), coordinate(), coordinate());
        CombineRgn(target, target, piece, RGN_OR);
        DeleteObject(piece);
      }
    // Taken once per round, since the combinations write to a separate result and leave both
    // operands alone.
    const Pixels pa = PixelsOf(a), pb = PixelsOf(b);
    for (const auto& mode : modes) {
      HRGN result = CreateRectRgn(0, 0, 0, 0);
      const int kind = CombineRgn(result, a, b, mode.mode);
      Pixels expected;
      for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
          const bool inA = pa.count({x, y}) > 0, inB = pb.count({x, y}) > 0;
          const bool in = mode.mode == RGN_AND   ? inA && inB
                          : mode.mode == RGN_OR  ? inA || inB
                          : mode.mode == RGN_XOR ? inA != inB
                                                 : inA && !inB;
          if (in) expected.insert({x, y});
        }
      EXPECT_EQ(PixelsOf(result), expected) << mode.name << " in round " << round;
      // The returned kind must fit the result: no pixels, one rectangle, or more than one.
      EXPECT_EQ(kind, expected.empty()                                 ? NULLREGION
                      : platform::RegionRectangles(result).size() == 1 ? SIMPLEREGION
                                                                       : COMPLEXREGION);
      ExpectBanded(result);
      DeleteObject(result);
    }
    DeleteObject(a);
    DeleteObject(b);
  }
}

TEST(Region, RectangleCallsAndBox) {
  HRGN region = CreateRectRgn(10, 20, 5, 8);  // corners put in order
  RECT box{};
  EXPECT_EQ(GetRgnBox(region, &box), SIMPLEREGION);
  EXPECT_EQ((std::vector<LONG>{box.left, box.top, box.right, box.bottom}),
            (std::vector<LONG>{5, 8, 10, 20}));
  EXPECT_EQ(PixelsOf(region).size(), 5u * 12u) << "right and bottom edges are exclusive";

  HRGN other = CreateRectRgn(0, 0, 2, 2);
  // The target may be one of the operands. The box then spans both parts, from (0, 0) to (10, 20),
  // including the empty space between them.
  EXPECT_EQ(CombineRgn(region, region, other, RGN_OR), COMPLEXREGION);
  EXPECT_EQ(GetRgnBox(region, &box), COMPLEXREGION);
  EXPECT_EQ((std::vector<LONG>{box.left, box.top, box.right, box.bottom}),
            (std::vector<LONG>{0, 0, 10, 20}));

  // RGN_COPY reads just the first source, so null is accepted as the second. The same null with
  // RGN_OR is an error further down.
  EXPECT_EQ(CombineRgn(other, region, nullptr, RGN_COPY), COMPLEXREGION);
  EXPECT_EQ(PixelsOf(other), PixelsOf(region));
  // Left and right are equal, so there is no width and no pixel.
  HRGN empty = CreateRectRgn(3, 3, 3, 9);
  EXPECT_EQ(GetRgnBox(empty, &box), NULLREGION);
  // The box still held 10 from the call before, so zero shows that an empty region resets it.
  EXPECT_EQ(box.right, 0);
  EXPECT_TRUE(platform::RegionRectangles(empty).empty());
  DeleteObject(empty);

  EXPECT_EQ(CombineRgn(region, other, nullptr, RGN_OR), RGN_ERROR);
  // 9 is not one of the combining modes.
  EXPECT_EQ(CombineRgn(region, other, other, 9), RGN_ERROR);
  DeleteObject(region);
  // The deleted handle is used on purpose: it must report an error and yield no rectangles.
  EXPECT_EQ(GetRgnBox(region, &box), RGN_ERROR);
  EXPECT_TRUE(platform::RegionRectangles(region).empty());
  DeleteObject(other);
}

// The update region of two overlapping invalidations.
TEST(Region, UnionOfOverlappingRectanglesIsDisjoint) {
  HRGN region = CreateRectRgn(0, 0, 10, 10);
  HRGN more = CreateRectRgn(5, 5, 15, 15);
  CombineRgn(region, region, more, RGN_OR);
  const auto rects = platform::RegionRectangles(region);
  // A band ends where the covered columns change, here at rows 5 and 10. In the middle band 0 to
  // 10 and 5 to 15 overlap and merge into 0 to 15. The areas 50 + 75 + 50 make 175, which is 100 +
  // 100 less the 25 shared.
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_EQ((std::vector<LONG>{rects[0].left, rects[0].top, rects[0].right, rects[0].bottom}),
            (std::vector<LONG>{0, 0, 10, 5}));
  EXPECT_EQ((std::vector<LONG>{rects[1].left, rects[1].top, rects[1].right, rects[1].bottom}),
            (std::vector<LONG>{0, 5, 15, 10}));
  EXPECT_EQ((std::vector<LONG>{rects[2].left, rects[2].top, rects[2].right, rects[2].bottom}),
            (std::vector<LONG>{5, 10, 15, 15}));
  DeleteObject(more);
  DeleteObject(region);
}

}  // namespace
}  // namespace ozmira::test
