// Key strokes without a display: the system refuses the press, and the operation beeps
// once, without waiting and without trying the release. Also the stand-in's SendInput
// contract and its scan-code table.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

#include "OzmiraDev.h"
#include "platform/posix/base/clock.h"
#include "platform/posix/base/scan_codes.h"
#include "platform/testing.h"
#include "platform/win32.h"

namespace ozmira::test {
namespace {

// Sends keys with no display to receive them and checks what a refusal leaves behind: the return
// value, the last error, and the recorded events and beeps. Each fixture test runs between
// StartRecording and StopRecording and takes what was recorded before the recording ends. DISPLAY
// has to be unset before anything in the program first uses the display. The scan-code test calls
// the lookup directly and needs neither the recording nor the fixture.
class KeyboardTest : public ::testing::Test {
 protected:
  // Headless for the whole program: the display connection is decided at first use.
  static void SetUpTestSuite() { unsetenv("DISPLAY"); }
  void SetUp() override { ozmira::testing::StartRecording(); }
  void TearDown() override { ozmira::testing::StopRecording(); }
};

TEST_F(KeyboardTest, WithoutADisplayThePressIsRefusedWithOneBeepAndNoHold) {
  std::uint64_t start = platform::NowMilliseconds();
  EXPECT_EQ(OZ_SendKeyEvent(0x1E, 60000), -1);
  // A stroke that waited out its hold would take 60000 ms; a limit of half that leaves a slow
  // machine plenty of room.
  EXPECT_LT(platform::NowMilliseconds() - start, 30000u) << "it waited the hold";
  EXPECT_EQ(ozmira::testing::TakeBeeps(), std::vector<unsigned>{MB_ICONASTERISK});
  // Read after the beep: the error of the refused press must still be there.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ENXIO));

  auto events = ozmira::testing::TakeInputEvents();
  ASSERT_EQ(events.size(), 1u) << "no release after a refused press";
  const auto& press = events[0];
  EXPECT_EQ(press.type, unsigned{INPUT_KEYBOARD});
  EXPECT_EQ(press.virtualKey, 0);
  EXPECT_EQ(press.scanCode, 0x1E);
  EXPECT_EQ(press.flags, unsigned{KEYEVENTF_SCANCODE});
  EXPECT_EQ(press.time, 0u);
  EXPECT_EQ(press.extraInfo, 0u);
  EXPECT_EQ(press.size, static_cast<int>(sizeof(INPUT)));
  EXPECT_FALSE(press.inserted);
}

INPUT KeyInput(WORD scan, DWORD flags) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wScan = scan;
  input.ki.dwFlags = flags;
  return input;
}

struct SendInputCase {
  const char* what;
  INPUT input;
  UINT count;
  int size;
  DWORD error;
};

TEST_F(KeyboardTest, SendInputRefusesWhatItCannotInsert) {
  const int size = static_cast<int>(sizeof(INPUT));
  INPUT mouse{};
  mouse.type = INPUT_MOUSE;
  // Malformed calls must give EINVAL even though there is no display either; only the last two
  // rows, which are well formed, get as far as ENXIO.
  const SendInputCase cases[] = {
      {"size one short", KeyInput(0x1E, KEYEVENTF_SCANCODE), 1, size - 1, EINVAL},
      {"size one long", KeyInput(0x1E, KEYEVENTF_SCANCODE), 1, size + 1, EINVAL},
      {"count 0", KeyInput(0x1E, KEYEVENTF_SCANCODE), 0, size, EINVAL},
      {"a mouse event", mouse, 1, size, EINVAL},
      {"a virtual-key event", KeyInput(0x1E, 0), 1, size, EINVAL},
      {"an extended key", KeyInput(0x1C, KEYEVENTF_SCANCODE | KEYEVENTF_EXTENDEDKEY), 1, size,
       EINVAL},
      {"a Unicode character", KeyInput('a', KEYEVENTF_UNICODE), 1, size, EINVAL},
      {"scan code 0x55, no key", KeyInput(0x55, KEYEVENTF_SCANCODE), 1, size, EINVAL},
      {"a break code", KeyInput(0x9E, KEYEVENTF_SCANCODE), 1, size, EINVAL},
      {"a key, but no display", KeyInput(0x1E, KEYEVENTF_SCANCODE), 1, size, ENXIO},
      {"a release, but no display", KeyInput(0x1E, KEYEVENTF_SCANCODE | KEYEVENTF_KEYUP), 1, size,
       ENXIO},
  };
  for (const SendInputCase& c : cases) {
    INPUT input = c.input;
    // Clears the error of the row before, often the same EINVAL, which would hide a refusal that
    // sets none.
    SetLastError(0);
    EXPECT_EQ(SendInput(c.count, &input, c.size), 0u) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
  // The last row left ENXIO, so the EINVAL expected here has to come from this call.
  EXPECT_EQ(SendInput(1, nullptr, size), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(EINVAL));
}

TEST_F(KeyboardTest, MessageBeepIsRecordedAndSucceedsHeadless) {
  EXPECT_NE(MessageBeep(MB_ICONASTERISK), 0);
  EXPECT_NE(MessageBeep(0xFFFFFFFF), 0);
  EXPECT_EQ(ozmira::testing::TakeBeeps(), (std::vector<unsigned>{0x40, 0xFFFFFFFF}));
}

// An evdev value of 0 stands for a scan code without a key.
struct ScanCodeCase {
  unsigned scanCode;
  int evdev;
};

TEST(ScanCodes, SetOneMakeCodesMapToTheirEvdevKeys) {
  // Up to 0x53 the rows have the same number on both sides, as 0x39 is 57; 0x54, which gives 99,
  // is the first to differ. 0x9E is 0x1E with the break bit 0x80 added, and has no key, like the
  // values wider than a byte.
  const ScanCodeCase cases[] = {
      {0x00, 0},   {0x01, 1},  {0x1E, 30}, {0x39, 57},  {0x53, 83},  {0x54, 99},
      {0x55, 0},   {0x56, 86}, {0x57, 87}, {0x58, 88},  {0x59, 117}, {0x5A, 0},
      {0x5C, 95},  {0x5D, 0},  {0x63, 0},  {0x64, 183}, {0x69, 188}, {0x6E, 193},
      {0x6F, 0},   {0x70, 93}, {0x71, 0},  {0x73, 89},  {0x76, 194}, {0x77, 91},
      {0x78, 90},  {0x79, 92}, {0x7A, 0},  {0x7B, 94},  {0x7C, 0},   {0x7D, 124},
      {0x7E, 121}, {0x7F, 0},  {0x80, 0},  {0x9E, 0},   {0xE01C, 0}, {0xFFFF, 0},
  };
  for (const ScanCodeCase& c : cases)
    EXPECT_EQ(platform::EvdevKeyOfScanCode(c.scanCode), c.evdev)
        << "scan code 0x" << std::hex << c.scanCode;
}

}  // namespace
}  // namespace ozmira::test
