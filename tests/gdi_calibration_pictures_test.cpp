// The library's own pictures through the graphics engine, in the calibration window's
// steps: arrows made from bitmaps 121 and 119 with their masks, and icon 131, painted on a
// 1024 × 768 screen; the picture is left in the build folder to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/win32.h"
#include "tests/support/GdiCanvas.h"
#include "tests/support/Png.h"

namespace ozmira::test {
namespace {

constexpr COLORREF kNavy = RGB(0, 0, 128);
constexpr COLORREF kBlue = RGB(30, 30, 167);

// The bitmap resource as a screen-compatible bitmap, like the window's LoadBitmapResource.
HBITMAP LoadBitmapResource(HINSTANCE module, int id, HDC screen) {
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), RT_BITMAP);
  const auto* header =
      static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(module, found)));
  if (!header) return nullptr;
  const DWORD colours = header->biClrUsed         ? header->biClrUsed
                        : header->biBitCount <= 8 ? 1u << header->biBitCount
                                                  : 0;
  const auto* rows = reinterpret_cast<const BYTE*>(header) + 40 + 4 * colours;
  return CreateDIBitmap(screen, header, CBM_INIT, rows, reinterpret_cast<const BITMAPINFO*>(header),
                        DIB_RGB_COLORS);
}

struct Arrow {
  HBITMAP picture, mask;
  int width, height;
};

Arrow MakeArrow(HINSTANCE module, int id, HDC screen) {
  Arrow arrow{LoadBitmapResource(module, id, screen), nullptr, 0, 0};
  BITMAP size{};
  GetObjectA(arrow.picture, sizeof size, &size);
  arrow.width = size.bmWidth;
  arrow.height = size.bmHeight;
  arrow.mask = CreateBitmap(size.bmWidth, size.bmHeight, 1, 1, nullptr);
  HDC pictureDc = CreateCompatibleDC(nullptr), maskDc = CreateCompatibleDC(nullptr);
  HGDIOBJ p = SelectObject(pictureDc, arrow.picture), m = SelectObject(maskDc, arrow.mask);
  SetBkColor(pictureDc, GetPixel(pictureDc, 0, 0));
  BitBlt(maskDc, 0, 0, size.bmWidth, size.bmHeight, pictureDc, 0, 0, SRCCOPY);
  BitBlt(pictureDc, 0, 0, size.bmWidth, size.bmHeight, maskDc, 0, 0, 0x00220326);
  SelectObject(pictureDc, p);
  SelectObject(maskDc, m);
  DeleteDC(pictureDc);
  DeleteDC(maskDc);
  return arrow;
}

void DrawArrow(HDC dc, HDC memory, const Arrow& arrow, int x, int y) {
  SelectObject(memory, arrow.mask);
  BitBlt(dc, x, y, arrow.width, arrow.height, memory, 0, 0, SRCAND);
  SelectObject(memory, arrow.picture);
  BitBlt(dc, x, y, arrow.width, arrow.height, memory, 0, 0, SRCPAINT);
}

TEST(CalibrationPictures, ArrowsAndBallsOnTheWindowsBlue) {
  HINSTANCE module = LoadLibraryA("OZMIRADEV.DLL");
  ASSERT_NE(module, nullptr);
  Canvas screen(1024, 768, kBlue);
  const Arrow upperLeft = MakeArrow(module, 121, screen.dc());
  const Arrow lowerRight = MakeArrow(module, 119, screen.dc());
  ASSERT_NE(upperLeft.picture, nullptr);
  ASSERT_NE(lowerRight.picture, nullptr);
  EXPECT_EQ(upperLeft.width, 60);
  EXPECT_EQ(lowerRight.height, 60);
  {
    Picture probe(upperLeft.mask, /*own=*/false);
    EXPECT_EQ(GetPixel(probe.dc(), 0, 0), RGB(255, 255, 255)) << "the navy corner is transparent";
  }

  HICON ball = LoadIconA(module, MAKEINTRESOURCEA(131));
  ASSERT_NE(ball, nullptr);
  EXPECT_TRUE(DrawIcon(screen.dc(), 1024 / 2 - 100, 30, ball));
  EXPECT_TRUE(DrawIcon(screen.dc(), 1024 / 2 + 100, 30, ball));
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(memory, upperLeft.mask);
  DrawArrow(screen.dc(), memory, upperLeft, 10, 10);
  DrawArrow(screen.dc(), memory, lowerRight, 1024 - 60 - 10, 768 - 60 - 10);
  SelectObject(memory, previous);
  DeleteDC(memory);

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
