// `ozmira-driver --follow-mouse` on a private X display: handset 0 follows the pointer,
// the mouse buttons are its centre and discard buttons, and a person's calibration by
// hand (played here through XTest) finds the simulated camera's map.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "OzmiraDev.h"
#include "tests/support/ToolSession.h"
#include "tests/support/XvfbServer.h"

// Last: Xlib's macros (None, Bool, Status) would break the test framework's headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace ozmira::test {
namespace {

using namespace std::chrono_literals;

class FollowMouseTest : public ToolSessionTest {
 protected:
  void SetUp() override {
    ToolSessionTest::SetUp();
    // The programs' display is the private one.
    std::replace(environment_.begin(), environment_.end(), std::string("DISPLAY="),
                 "DISPLAY=" + xvfb_.display());
    display_ = XOpenDisplay(xvfb_.display().c_str());
    ASSERT_NE(display_, nullptr);
    driver_ = StartDriver({"--rate", "200", "--follow-mouse"});
  }
  void TearDown() override {
    driver_.reset();
    if (display_) XCloseDisplay(display_);
    ToolSessionTest::TearDown();
  }
  void MoveTo(int x, int y) {
    XTestFakeMotionEvent(display_, 0, x, y, 0);
    XSync(display_, False);
  }
  void Button(unsigned button, bool down) {
    XTestFakeButtonEvent(display_, button, down ? True : False, 0);
    XSync(display_, False);
  }
  // Waits up to thirty seconds for `ready`, looking every 10 ms.
  template <class Ready>
  static bool WaitFor(Ready ready) {
    for (int tries = 0; tries < 3000; ++tries) {
      if (ready()) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }
  // How many mapped top-level windows cover the whole screen, and how many do not.
  std::pair<int, int> TopLevelWindows() {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count);
    std::pair<int, int> found{0, 0};
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes a{};
      XGetWindowAttributes(display_, children[i], &a);
      if (a.map_state != IsViewable) continue;
      ++(a.width == 1024 && a.height == 768 ? found.first : found.second);
    }
    if (children) XFree(children);
    return found;
  }

  XvfbServer xvfb_;
  Display* display_ = nullptr;
  std::unique_ptr<ChildProcess> driver_;
};

TEST_F(FollowMouseTest, HandsetZeroFollowsThePointerThroughTheCameraMap) {
  MoveTo(500, 300);
  ASSERT_NE(OZ_Initialize(), nullptr);
  // Each change waits for the driver's next look at the pointer.
  WaitFor([] { return OZ_GetRawX(0) == (500 + 40) / 1.25 && OZ_GetRawY(0) == (300 + 30) / 1.25; });
  EXPECT_EQ(OZ_GetCurrentUser(), 0);
  EXPECT_DOUBLE_EQ(OZ_GetRawX(0), (500 + 40) / 1.25);
  EXPECT_DOUBLE_EQ(OZ_GetRawY(0), (300 + 30) / 1.25);
  EXPECT_EQ(OZ_GetButton(0) & 0xFFFF, 0xFFFF);
  EXPECT_GT(OZ_GetPower1(0), 0);
  EXPECT_GT(OZ_GetPower2(0), 0);

  Button(1, true);
  WaitFor([] { return (OZ_GetButton(0) & 0xFFFF) != 0xFFFF; });
  EXPECT_EQ(OZ_GetButton(0) & 0xFFFF, 0xFFFF & ~(1 << 4));  // the centre button
  Button(1, false);
  Button(3, true);
  WaitFor([] { return (OZ_GetButton(0) & 0xFFFF) == (0xFFFF & ~(1 << 9)); });
  EXPECT_EQ(OZ_GetButton(0) & 0xFFFF, 0xFFFF & ~(1 << 9));  // the discard button
  Button(3, false);
}

TEST_F(FollowMouseTest, CalibrationByHandFindsTheCameraMap) {
  MoveTo(16, 16);
  // The debug texts of the corners taken go to the error file, shown if anything fails.
  std::vector<std::string> debugging = environment_;
  debugging.push_back("OZMIRA_DEBUG=1");
  const std::string errors = profileDir_ + "/calibrate.err";
  ChildProcess calibrate({OZMIRA_CLI, "calibrate"}, debugging, errors);
  ASSERT_TRUE(WaitFor([&] { return TopLevelWindows().first == 1; }));
  // A person holds the button until the window shows the next corner, and lets go for
  // longer than the window's once-a-second look.
  auto takeCorner = [&](const char* debugText) {
    Button(1, true);
    bool taken =
        WaitFor([&] { return ReadWholeFile(errors).find(debugText) != std::string::npos; });
    Button(1, false);
    return taken;
  };
  ASSERT_TRUE(takeCorner("DrawUpperLeftBitmap - Status OK")) << ReadWholeFile(errors);
  MoveTo(1024 - 16, 768 - 16);
  std::this_thread::sleep_for(1500ms);
  ASSERT_TRUE(takeCorner("DrawLowerRightBitmap - Status OK")) << ReadWholeFile(errors);
  // The keep dialog: once it shows, a short press keeps (twice, in case the window's own
  // look takes the first press before the dialog's).
  ASSERT_TRUE(WaitFor([&] { return TopLevelWindows().second == 1; }));
  for (int i = 0; i < 2; ++i) {
    std::this_thread::sleep_for(300ms);
    Button(1, true);
    std::this_thread::sleep_for(300ms);
    Button(1, false);
  }
  int status = -1;
  ASSERT_TRUE(calibrate.WaitExit(5000, &status)) << ReadWholeFile(errors);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ASSERT_NE(OZ_Initialize(), nullptr);
  EXPECT_NEAR(OZ_GetMx(), 1.25, 1e-12);
  EXPECT_NEAR(OZ_GetBx(), -40, 1e-9);
  EXPECT_NEAR(OZ_GetMy(), 1.25, 1e-12);
  EXPECT_NEAR(OZ_GetBy(), -30, 1e-9);
}

}  // namespace
}  // namespace ozmira::test
