// The message box on a real X server: a modal window with the caption, the text and one
// OK button, that returns IDOK once the user closes it in any of the usual ways.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/testing.h"
#include "platform/win32.h"
#include "tests/support/DisplayFixture.h"
#include "tests/support/Png.h"
#include "tests/support/Process.h"

namespace ozmira::test {
namespace {

constexpr char kCaption[] = "Error";
constexpr char kText[] =
    "Could not open file mapping - Ozmira is not running failed with error 2: No such file or "
    "directory\n";

std::uint32_t At(const platform::Surface& surface, int x, int y) {
  return surface.pixels[static_cast<std::size_t>(y) * surface.width + x];
}

class MessageBoxX11Test : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    ozmira::testing::StartRecording();
    ozmira::testing::UseVirtualClock();
  }
  void TearDown() override {
    ozmira::testing::UseRealClock();
    ozmira::testing::StopRecording();
  }

  // Shows the box and, once it is on the screen, lets `user` close it; the box's own
  // loop runs `user` (a test event). A box still open after five seconds is closed by a
  // watchdog, which fails the test.
  int ShowAndClose(const std::function<void(HWND box, unsigned long id)>& user) {
    ozmira::testing::ScheduleAt(10, [this, user] {
      unsigned long id = client_->WaitForWindow(kCaption);
      std::vector<HWND> shown = ozmira::testing::TopLevelWindows();
      ASSERT_NE(id, 0u);
      ASSERT_EQ(shown.size(), 1u);
      box_ = shown[0];
      user(box_, id);
    });
    std::atomic<bool> returned{false}, watchdogFired{false};
    std::thread watchdog([&] {
      for (int i = 0; i < 500 && !returned; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (!returned) {
        watchdogFired = true;
        PostMessageA(box_, WM_CLOSE, 0, 0);
      }
    });
    int answer = MessageBoxA(nullptr, kText, kCaption, MB_OK);
    returned = true;
    watchdog.join();
    EXPECT_FALSE(watchdogFired) << "the box did not close";
    return answer;
  }

  // The middle of the box's OK button on the screen.
  static POINT OkButton(HWND box) {
    RECT button{};
    button = ozmira::testing::WindowScreenRect(GetDlgItem(box, IDOK));
    return POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
  }
  static POINT Middle(HWND box) {
    RECT outer{};
    outer = ozmira::testing::WindowScreenRect(box);
    return POINT{(outer.left + outer.right) / 2, (outer.top + outer.bottom) / 2};
  }

  HWND box_ = nullptr;
};

TEST_F(MessageBoxX11Test, ShowsCaptionTextAndOkAndClosesAsTheUserDoes) {
  struct Way {
    const char* name;
    std::function<void(XClient&, HWND, unsigned long)> close;
  };
  const Way ways[] = {
      {"the OK button",
       [](XClient& x, HWND box, unsigned long) {
         POINT ok = OkButton(box);
         x.Click(static_cast<int>(ok.x), static_cast<int>(ok.y));
       }},
      {"Enter",
       [](XClient& x, HWND box, unsigned long) { x.Type(Middle(box).x, Middle(box).y, "Return"); }},
      {"Escape",
       [](XClient& x, HWND box, unsigned long) { x.Type(Middle(box).x, Middle(box).y, "Escape"); }},
      {"the window manager's close",
       [](XClient& x, HWND, unsigned long id) { x.RequestClose(id); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    ozmira::testing::UseVirtualClock();
    EXPECT_EQ(ShowAndClose([&](HWND box, unsigned long id) { way.close(*client_, box, id); }),
              IDOK);
    EXPECT_FALSE(IsWindow(box_));
    EXPECT_TRUE(ozmira::testing::TopLevelWindows().empty());
    auto boxes = ozmira::testing::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, kCaption);
    EXPECT_EQ(boxes[0].text, kText);
  }
}

TEST_F(MessageBoxX11Test, TheBoxIsCentredWithItsTextAndButtonOnTheScreen) {
  platform::Surface shot;
  RECT outer{}, button{};
  std::string title;
  ShowAndClose([&](HWND box, unsigned long id) {
    shot = client_->Screenshot();
    outer = ozmira::testing::WindowScreenRect(box);
    button = ozmira::testing::WindowScreenRect(GetDlgItem(box, IDOK));
    title = ozmira::testing::WindowText(box);
    client_->RequestClose(id);
  });
  ASSERT_GT(shot.width, 0);
  WritePng(OZMIRA_BINARY_DIR "/tests/message_box_x11_test.png", shot.width, shot.height,
           shot.pixels);
  EXPECT_EQ(title, kCaption);
  EXPECT_NEAR((outer.left + outer.right) / 2, 512, 1);
  EXPECT_NEAR((outer.top + outer.bottom) / 2, 384, 1);
  // The client area starts inside the title bar's frame (3 pixels, 22 at the top).
  const POINT client{outer.left + 3, outer.top + 22};
  std::uint32_t window = At(shot, client.x + 2, client.y + 2);
  EXPECT_EQ(window, 0xFFFFFFu);
  EXPECT_EQ(At(shot, button.left, (button.top + button.bottom) / 2), 0x0078D7u);  // its edge
  int text = 0;
  for (LONG y = client.y + 20; y < client.y + 50; ++y)
    for (LONG x = client.x + 20; x < outer.right - 23; ++x) text += At(shot, x, y) < 0x606060;
  EXPECT_GT(text, 100) << "the message is written in the box";
}

// An application on a desktop without the font libraries, connecting while no driver
// runs: the library's box still stands on the screen, without its text but with its OK
// button, and OZ_Initialize waits until the user clicks it; the text goes to standard
// error meanwhile.
TEST_F(MessageBoxX11Test, WithoutFontsTheBoxStillWaitsForItsButton) {
  const std::string errors = OZMIRA_BINARY_DIR "/tests/message_box_without_fonts.err";
  ChildProcess application(
      {OZMIRA_WITHOUT_LIBRARIES, "--only", "libfreetype.so", "--only", "libfontconfig.so",
       OZMIRA_CONNECT_WITHOUT_DRIVER},
      {"DISPLAY=" + server_->display(),
       "OZMIRA_NAMESPACE=boxwithoutfonts" + std::to_string(getpid()) + "_", ToolLeakRules()},
      errors);
  ASSERT_NE(client_->WaitForWindow(kCaption, 10000), 0u) << ReadWholeFile(errors);
  EXPECT_NE(WaitForText(errors, std::string(kCaption) + ": " + kText, 10000), std::string::npos)
      << ReadWholeFile(errors);
  // The OK button: its blue edge, on the box's white. The window is mapped before its
  // first paint reaches the screen, so look again until it shows (bounded).
  const auto findButton = [](const platform::Surface& shot) {
    RECT found{shot.width, shot.height, -1, -1};
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x)
        if (At(shot, x, y) == 0x0078D7u)
          found = {std::min<LONG>(found.left, x), std::min<LONG>(found.top, y),
                   std::max<LONG>(found.right, x), std::max<LONG>(found.bottom, y)};
    return found;
  };
  platform::Surface shot = client_->Screenshot();
  RECT button = findButton(shot);
  for (int tries = 0; button.right < button.left && tries < 500; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    shot = client_->Screenshot();
    button = findButton(shot);
  }
  WritePng(OZMIRA_BINARY_DIR "/tests/message_box_without_fonts.png", shot.width, shot.height,
           shot.pixels);
  int status = 0;
  EXPECT_FALSE(application.WaitExit(300, &status)) << "OZ_Initialize returned before the click";
  ASSERT_GE(button.right, button.left) << "no OK button on the screen";
  EXPECT_EQ(button.right - button.left + 1, 88);
  EXPECT_EQ(button.bottom - button.top + 1, 26);
  int marks = 0;  // where the text would stand: the box's white only
  for (LONG y = button.top - 40; y < button.top - 4; ++y)
    for (LONG x = button.right - 200; x <= button.right; ++x)
      marks += At(shot, static_cast<int>(x), static_cast<int>(y)) != 0xFFFFFFu;
  EXPECT_EQ(marks, 0);

  client_->Click(static_cast<int>((button.left + button.right) / 2),
                 static_cast<int>((button.top + button.bottom) / 2));
  ASSERT_TRUE(application.WaitExit(10000, &status)) << "the click did not close the box";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;  // OZ_Initialize: null
}

}  // namespace
}  // namespace ozmira::test
