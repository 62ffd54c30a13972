// Key strokes on a real X server: a small X client with a focused window receives the
// press and the release of the injected key, with the display's key code for it and
// the hold between them, and hears the bell when a stroke is refused.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <memory>

#include "OzmiraDev.h"
#include "platform/testing.h"
#include "platform/win32.h"
#include "tests/support/KeyRecorder.h"
#include "tests/support/XvfbServer.h"

namespace ozmira::test {
namespace {

class KeyboardX11Test : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = std::make_unique<XvfbServer>();
    setenv("DISPLAY", server_->display().c_str(), 1);
  }
  static void TearDownTestSuite() { server_.reset(); }
  void SetUp() override {
    client_ = std::make_unique<KeyRecorder>(server_->display());
    ASSERT_TRUE(client_->connected());
    ozmira::testing::StartRecording();
  }
  void TearDown() override {
    ozmira::testing::RefuseInputAfter(-1);
    ozmira::testing::StopRecording();
    client_.reset();
  }
  static inline std::unique_ptr<XvfbServer> server_;
  std::unique_ptr<KeyRecorder> client_;
};

struct StrokeCase {
  int scanCode;
  int hold;
  unsigned keycode;  // evdev + 8
};

TEST_F(KeyboardX11Test, TheWindowReceivesThePressTheHoldAndTheRelease) {
  const StrokeCase cases[] = {
      {0x1E, 150, 38},      // a
      {0x12340010, 0, 24},  // q: only the low 16 bits name the key
      {0x01, -50, 9},       // Escape, a negative hold is no hold
      {0x39, INT_MIN, 65},  // space
      {0x54, 0, 107},       // Alt+SysRq's scan code is SysRq
      {0x58, 20, 96},       // F12
      // Past the 84-key layout, also the keys on which the server's US layout puts no
      // symbol (Yen, Ro, F24): the keyboard has them all the same.
      {0x59, 0, 125},  // keypad =
      {0x64, 0, 191},  // F13
      {0x6E, 0, 201},  // F23
      {0x76, 0, 202},  // F24
      {0x70, 0, 101},  // Katakana/Hiragana (Kana)
      {0x77, 0, 99},   // Hiragana
      {0x78, 0, 98},   // Katakana
      {0x79, 0, 100},  // Henkan
      {0x7B, 0, 102},  // Muhenkan
      {0x7D, 0, 132},  // Yen
      {0x5C, 0, 103},  // keypad comma (Japanese)
      {0x73, 0, 97},   // Ro
      {0x7E, 0, 129},  // keypad comma (Brazilian)
  };
  for (const StrokeCase& c : cases) {
    SCOPED_TRACE("scan code " + std::to_string(c.scanCode) + ", hold " + std::to_string(c.hold));
    EXPECT_EQ(OZ_SendKeyEvent(c.scanCode, c.hold), 0);
    Heard heard = client_->Collect();
    ASSERT_EQ(heard.keys.size(), 2u);
    EXPECT_TRUE(heard.keys[0].press);
    EXPECT_FALSE(heard.keys[1].press);
    EXPECT_EQ(heard.keys[0].keycode, c.keycode);
    EXPECT_EQ(heard.keys[1].keycode, c.keycode);
    EXPECT_GE(heard.keys[1].time - heard.keys[0].time,
              static_cast<unsigned long>(c.hold > 0 ? c.hold : 0));
    EXPECT_EQ(heard.bells, 0);

    auto events = ozmira::testing::TakeInputEvents();
    ASSERT_EQ(events.size(), 2u);
    for (const auto& e : events) {
      EXPECT_EQ(e.scanCode, c.scanCode & 0xFFFF);
      EXPECT_EQ(e.virtualKey, 0);
      EXPECT_TRUE(e.inserted);
    }
    EXPECT_EQ(events[0].flags, 8u);
    EXPECT_EQ(events[1].flags, 10u);
    EXPECT_TRUE(ozmira::testing::TakeBeeps().empty());
  }
}

TEST_F(KeyboardX11Test, ARefusedReleaseComesAfterTheFullHoldAndRingsTheBellOnce) {
  ozmira::testing::RefuseInputAfter(1);
  EXPECT_EQ(OZ_SendKeyEvent(0x1E, 120), -1);
  Heard heard = client_->Collect();
  ASSERT_EQ(heard.keys.size(), 1u);
  EXPECT_TRUE(heard.keys[0].press);
  EXPECT_EQ(heard.bells, 1);
  EXPECT_EQ(ozmira::testing::TakeBeeps(), std::vector<unsigned>{MB_ICONASTERISK});

  auto events = ozmira::testing::TakeInputEvents();
  ASSERT_EQ(events.size(), 2u) << "the release is tried once, not again";
  EXPECT_TRUE(events[0].inserted);
  EXPECT_FALSE(events[1].inserted);
  EXPECT_EQ(events[1].flags, 10u);
  EXPECT_GE(events[1].atMilliseconds - events[0].atMilliseconds, 120u);
  client_->Release(38);
}

TEST_F(KeyboardX11Test, AScanCodeWithoutAKeyIsRefusedWithTheBellAndNothingPressed) {
  for (int scanCode : {0x55, 0x5A, 0x6F, 0x7F, 0x80, 0xE0}) {
    SCOPED_TRACE("scan code " + std::to_string(scanCode));
    EXPECT_EQ(OZ_SendKeyEvent(scanCode, 50), -1);
    Heard heard = client_->Collect();
    EXPECT_TRUE(heard.keys.empty());
    EXPECT_EQ(heard.bells, 1);
    EXPECT_EQ(ozmira::testing::TakeBeeps(), std::vector<unsigned>{MB_ICONASTERISK});
    EXPECT_EQ(ozmira::testing::TakeInputEvents().size(), 1u);
  }
}

}  // namespace
}  // namespace ozmira::test
