// The calibration on a real X display (a private Xvfb): screenshots of the X screen in
// each phase and of the keep dialog, checked and left as PNG files under
// <build>/screenshots for a person to look at.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "OzmiraDev.h"
#include "platform/testing.h"
#include "tests/support/CalibrationFixture.h"
#include "tests/support/Png.h"
#include "tests/support/ScreenLook.h"
#include "tests/support/XvfbServer.h"

// Last: Xlib's macros (None, Bool, Status) would break the test framework's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace ozmira::test {
namespace {

// The display must be chosen before the platform first looks for one.
class XvfbEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    server_ = std::make_unique<XvfbServer>();
    setenv("DISPLAY", server_->display().c_str(), 1);
  }
  void TearDown() override { server_.reset(); }

 private:
  std::unique_ptr<XvfbServer> server_;
};
const auto* const xvfb = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

// What the X server shows, read through a connection of the test's own.
class Screenshots {
 public:
  Screenshots() : display_(XOpenDisplay(std::getenv("DISPLAY"))) {}
  ~Screenshots() {
    if (display_) XCloseDisplay(display_);
  }
  bool ok() const { return display_ != nullptr; }

  Picture Take(const std::string& name) {
    // Let the calibration's own connection reach the server first.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    XSync(display_, False);
    const int width = DisplayWidth(display_, 0), height = DisplayHeight(display_, 0);
    XImage* image =
        XGetImage(display_, DefaultRootWindow(display_), 0, 0, width, height, AllPlanes, ZPixmap);
    Picture picture;
    if (!image) return picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        picture.pixels[static_cast<std::size_t>(y) * width + x] =
            static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
    XDestroyImage(image);
    const std::filesystem::path folder = std::filesystem::path(OZMIRA_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(WritePng((folder / ("calibration_" + name + ".png")).string(), width, height,
                         picture.pixels));
    return picture;
  }

 private:
  Display* display_;
};

class CalibrationDisplayTest : public CalibrationTest {};

TEST_F(CalibrationDisplayTest, WindowAndDialogOnAnXDisplay) {
  Screenshots screen;
  ASSERT_TRUE(screen.ok());
  ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);  // the X screen's size
  block()->Power2[0] = 0;
  Picture upperLeft, bothBalls, lowerRight, dialog;
  At(500, [&] { upperLeft = screen.Take("1_upper_left"); });
  At(1700, [this] { block()->Power2[0] = 50; });
  At(2500, [&] { bothBalls = screen.Take("2_both_levels"); });
  PointAt(0, 100, 200);
  PressForTick(2);
  PointAt(3800, 900, 800);
  At(4000, [&] { lowerRight = screen.Take("3_lower_right"); });
  PressForTick(4);
  At(7000, [&] { dialog = screen.Take("4_keep_dialog"); });
  Press(7500);
  Release(7800);
  EXPECT_EQ(OZ_Calibration(), 0);
  EXPECT_EQ(MappingNow().mx, 1.24);  // kept

  ExpectUpperLeftArrow(upperLeft, "X, first paint");
  ExpectInstruction(upperLeft, "X, first paint");
  ExpectBlank(upperLeft, kLeftBall, "X, first paint");
  ExpectBlank(upperLeft, {0, 0, 1023, 8}, "X, no title bar");
  ExpectBall(bothBalls, kLeftBall, "X, first level");
  ExpectBall(bothBalls, kRightBall, "X, second level");
  ExpectLowerRightArrow(lowerRight, "X, lower-right phase");
  ExpectInstruction(lowerRight, "X, lower-right phase");
  ExpectBlank(lowerRight, kUpperLeftCorner, "X, lower-right phase");
  for (const Picture* p : {&upperLeft, &bothBalls, &lowerRight, &dialog})
    EXPECT_EQ(LookAt(*p, kWholeScreen).navy, 0);

  // The dialog: centred, in front of the blank window, with its handset picture (the
  // green centre button) on the right.
  Look shown = LookAt(dialog, {100, 100, 923, 667});
  SCOPED_TRACE("dialog: " + Describe(shown));
  ASSERT_TRUE(shown.any);
  EXPECT_NEAR((shown.bounds.left + shown.bounds.right) / 2.0, 512, 4);
  EXPECT_NEAR((shown.bounds.top + shown.bounds.bottom) / 2.0, 384, 4);
  int green = 0;
  for (int y = shown.bounds.top; y <= shown.bounds.bottom; ++y)
    for (int x = (shown.bounds.left + shown.bounds.right) / 2; x <= shown.bounds.right; ++x) {
      std::uint32_t p = dialog.pixels[static_cast<std::size_t>(y) * 1024 + x];
      green += ((p >> 8) & 0xFF) > 140 && ((p >> 16) & 0xFF) < 110 && (p & 0xFF) < 110;
    }
  EXPECT_GT(green, 50);
  ExpectBlank(dialog, kUpperLeftCorner, "X, confirming");
  ExpectBlank(dialog, kLowerRightCorner, "X, confirming");
}

}  // namespace
}  // namespace ozmira::test
