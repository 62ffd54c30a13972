// The library's own pictures through the graphics engine, made by the calibration's own
// LoadBitmapResource and MakeTransparentMask: arrows from bitmaps 121 and 119 with their
// masks, and icon 131, painted on a 1024 × 768 screen; the picture is left in the build
// folder to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "calibration/Pictures.h"
#include "platform/win32.h"
#include "tests/support/GdiCanvas.h"
#include "tests/support/Png.h"

namespace ozmira::test {
namespace {

constexpr COLORREF kNavy = RGB(0, 0, 128);
constexpr COLORREF kBlue = RGB(30, 30, 167);

struct Arrow {
  HBITMAP picture, mask;
};

// The picture of the resource with the mask of its top-left pixel's colour.
Arrow MakeArrow(HINSTANCE module, int id) {
  HBITMAP picture = LoadBitmapResource(module, id);
  const COLORREF key = GetPixel(Picture(picture, /*own=*/false).dc(), 0, 0);
  EXPECT_EQ(key, kNavy);
  return {picture, MakeTransparentMask(picture, key)};
}

TEST(CalibrationPictures, ArrowsAndBallsOnTheWindowsBlue) {
  HINSTANCE module = LoadLibraryA("OZMIRADEV.DLL");
  ASSERT_NE(module, nullptr);
  Canvas screen(1024, 768, kBlue);
  const Arrow upperLeft = MakeArrow(module, 121);
  const Arrow lowerRight = MakeArrow(module, 119);
  ASSERT_NE(upperLeft.picture, nullptr);
  ASSERT_NE(lowerRight.picture, nullptr);
  BITMAP size{};
  GetObjectA(lowerRight.picture, sizeof size, &size);
  EXPECT_EQ(size.bmWidth, 60);
  EXPECT_EQ(size.bmHeight, 60);
  {
    Picture probe(upperLeft.mask, /*own=*/false);
    EXPECT_EQ(GetPixel(probe.dc(), 0, 0), RGB(255, 255, 255)) << "the navy corner is transparent";
  }

  HICON ball = LoadIconA(module, MAKEINTRESOURCEA(131));
  ASSERT_NE(ball, nullptr);
  EXPECT_TRUE(DrawIcon(screen.dc(), 1024 / 2 - 100, 30, ball));
  EXPECT_TRUE(DrawIcon(screen.dc(), 1024 / 2 + 100, 30, ball));
  DrawTransparent(screen.dc(), upperLeft.mask, upperLeft.picture, 10, 10);
  DrawTransparent(screen.dc(), lowerRight.mask, lowerRight.picture, 1024 - 60 - 10, 768 - 60 - 10);

  int navy = 0, changed = 0;
  for (int y = 0; y < 768; ++y)
    for (int x = 0; x < 1024; ++x) {
      const COLORREF pixel = screen.At(x, y);
      navy += pixel == kNavy;
      const bool inArrow =
          (x >= 10 && x < 70 && y >= 10 && y < 70) || (x >= 954 && x < 1014 && y >= 698 && y < 758);
      const bool inBall = y >= 30 && y < 62 && ((x >= 412 && x < 444) || (x >= 612 && x < 644));
      if (!inArrow && !inBall) changed += pixel != kBlue;
    }
  EXPECT_EQ(navy, 0) << "the arrows' key colour reaches the screen";
  EXPECT_EQ(changed, 0) << "pixels outside the pictures changed";
  EXPECT_EQ(screen.At(10, 69), kBlue) << "the upper-left arrow's far corner is its background";
  const COLORREF ballCentre = screen.At(412 + 16, 30 + 16);
  EXPECT_GT(GetRValue(ballCentre), GetBValue(ballCentre)) << "a red ball";

  const auto folder = std::filesystem::path(OZMIRA_BINARY_DIR) / "pictures";
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(
      WritePng((folder / "calibration_pictures.png").string(), 1024, 768, screen.surface().pixels));
  for (HBITMAP bitmap : {upperLeft.picture, upperLeft.mask, lowerRight.picture, lowerRight.mask})
    EXPECT_TRUE(DeleteObject(bitmap));
  FreeLibrary(module);
}

}  // namespace
}  // namespace ozmira::test
