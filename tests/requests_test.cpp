// Requests and mode switches: what each operation stores, where, with what result; that
// nothing else in the block changes; and that a flag is only ever written with 1.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "OzmiraDev.h"
#include "shared/SharedView.h"
#include "tests/support/BlockFixture.h"
#include "tests/support/BlockWrites.h"

namespace ozmira::test {
namespace {

// Field offsets of the block, as the driver sees them.
constexpr std::size_t kStopRequest = 0, kMotorCommand = 652, kThreshold = 653, kGain = 654,
                      kExposure = 655, kIRBlastRequest = 1186, kLearnCodeRequest = 1187,
                      kMotorRequest = 1189, kThresholdRequest = 1192, kGainRequest = 1193,
                      kExposureRequest = 1194, kDebugRequest = 1196, kPODChannelRequest = 1235,
                      kDrawBitmaps = 1237, kAbsolute = 1239, kMoveAtBoundary = 1240,
                      kMouseClick = 1241, kQuickClick = 1242, kDebugValue = 1296,
                      kPODChannel = 1384, kMotorValue = 1388;

// One row per call: the call, its arguments, its result and every byte it stores. One
// table per signature.
struct NoArgumentCase {
  const char* name;
  int (*call)();
  int result;
  std::vector<ExpectedWrite> stores;
};
struct IntArgumentCase {
  const char* name;
  int (*call)(int);
  int argument;
  int result;
  std::vector<ExpectedWrite> stores;
};
// Kept apart from IntArgumentCase because these calls return OZ_BOOL and so have another pointer
// type.
struct SwitchCase {
  const char* name;
  OZ_BOOL (*call)(int);
  int argument;
  bool result;
  std::vector<ExpectedWrite> stores;
};
// Has no name or call, since every row is for OZ_StartMotor.
struct MotorStartCase {
  int level, amount, value;
  int result;
  std::vector<ExpectedWrite> stores;
};

const NoArgumentCase kNoArgumentCases[] = {
    {"OZ_StopDevice", OZ_StopDevice, 1, {Byte(kStopRequest, 1)}},
    {"OZ_SendIRBlast", OZ_SendIRBlast, 1, {Byte(kIRBlastRequest, 1)}},
    {"OZ_LearnCode", OZ_LearnCode, 1, {Byte(kLearnCodeRequest, 1)}},
    {"OZ_StopMotor", OZ_StopMotor, 1, {Byte(kMotorRequest, 1)}},
};

// Out-of-range arguments are clamped, not refused: threshold 200 stores 127, gain 64 stores 63,
// exposure 256 stores 255, and negative thresholds and gains store 0. OZ_SetDrawBitmaps differs in
// that it returns its argument unchanged, while the stored byte is 1 for 5 and 0 for -3.
const IntArgumentCase kIntArgumentCases[] = {
    {"OZ_SetThreshold",
     OZ_SetThreshold,
     200,
     1,
     {Byte(kThreshold, 127), Byte(kThresholdRequest, 1)}},
    {"OZ_SetThreshold", OZ_SetThreshold, -1, 1, {Byte(kThreshold, 0), Byte(kThresholdRequest, 1)}},
    {"OZ_SetThreshold", OZ_SetThreshold, 64, 1, {Byte(kThreshold, 64), Byte(kThresholdRequest, 1)}},
    {"OZ_SetThreshold",
     OZ_SetThreshold,
     INT_MIN,
     1,
     {Byte(kThreshold, 0), Byte(kThresholdRequest, 1)}},
    {"OZ_SetGain", OZ_SetGain, 64, 1, {Byte(kGain, 63), Byte(kGainRequest, 1)}},
    {"OZ_SetGain", OZ_SetGain, 63, 1, {Byte(kGain, 63), Byte(kGainRequest, 1)}},
    {"OZ_SetGain", OZ_SetGain, -7, 1, {Byte(kGain, 0), Byte(kGainRequest, 1)}},
    {"OZ_SetExposure", OZ_SetExposure, 256, 1, {Byte(kExposure, 255), Byte(kExposureRequest, 1)}},
    {"OZ_SetExposure", OZ_SetExposure, 255, 1, {Byte(kExposure, 255), Byte(kExposureRequest, 1)}},
    {"OZ_SetExposure",
     OZ_SetExposure,
     INT_MAX,
     1,
     {Byte(kExposure, 255), Byte(kExposureRequest, 1)}},
    {"OZ_SetExposure", OZ_SetExposure, 0, 1, {Byte(kExposure, 0), Byte(kExposureRequest, 1)}},
    {"OZ_SetPODChannel",
     OZ_SetPODChannel,
     -9,
     1,
     {Int32(kPODChannel, -9), Byte(kPODChannelRequest, 1)}},
    {"OZ_Debug", OZ_Debug, 777, 1, {Int32(kDebugValue, 777), Byte(kDebugRequest, 1)}},
    {"OZ_SetDrawBitmaps", OZ_SetDrawBitmaps, 5, 5, {Byte(kDrawBitmaps, 1)}},
    {"OZ_SetDrawBitmaps", OZ_SetDrawBitmaps, -3, -3, {Byte(kDrawBitmaps, 0)}},
    {"OZ_SetDrawBitmaps", OZ_SetDrawBitmaps, 0, 0, {Byte(kDrawBitmaps, 0)}},
};

// The switches do not agree on what counts as on: OZ_SetAbsolute takes only 1 and treats 2 as off,
// while OZ_MoveAtBoundary accepts 2 and OZ_QuickClick accepts 100. The result matches the stored
// byte.
const SwitchCase kSwitchCases[] = {
    {"OZ_SetAbsolute", OZ_SetAbsolute, 1, true, {Byte(kAbsolute, 1)}},
    {"OZ_SetAbsolute", OZ_SetAbsolute, 2, false, {Byte(kAbsolute, 0)}},
    {"OZ_SetAbsolute", OZ_SetAbsolute, 0, false, {Byte(kAbsolute, 0)}},
    {"OZ_SetAbsolute", OZ_SetAbsolute, -1, false, {Byte(kAbsolute, 0)}},
    {"OZ_MoveAtBoundary", OZ_MoveAtBoundary, 2, true, {Byte(kMoveAtBoundary, 1)}},
    {"OZ_MoveAtBoundary", OZ_MoveAtBoundary, 0, false, {Byte(kMoveAtBoundary, 0)}},
    {"OZ_MoveAtBoundary", OZ_MoveAtBoundary, -1, false, {Byte(kMoveAtBoundary, 0)}},
    {"OZ_MouseClick", OZ_MouseClick, 1, true, {Byte(kMouseClick, 1)}},
    {"OZ_MouseClick", OZ_MouseClick, INT_MIN, false, {Byte(kMouseClick, 0)}},
    {"OZ_QuickClick", OZ_QuickClick, 100, true, {Byte(kQuickClick, 1)}},
    {"OZ_QuickClick", OZ_QuickClick, 0, false, {Byte(kQuickClick, 0)}},
};

// The value is stored as a full 32-bit integer, and the level and amount share the one command
// byte.
const MotorStartCase kMotorStartCases[] = {
    {25, 36, 7, 1, {Int32(kMotorValue, 7), Byte(kMotorCommand, 1), Byte(kMotorRequest, 1)}},
    {100, 5000, -4, 1, {Int32(kMotorValue, -4), Byte(kMotorCommand, 255), Byte(kMotorRequest, 1)}},
};

class RequestsTest : public BlockTest {
 protected:
  // Runs the call over a block filled with `fill` and checks its result and that it
  // stored exactly `stores` (none while unconnected); a failure shows the input, what
  // was expected and what happened.
  void Check(const std::string& input, const std::function<int()>& call, int result,
             const std::vector<ExpectedWrite>& stores, std::uint8_t fill) {
    // Unconnected calls must store nothing, but their result is still compared with the row's.
    const std::vector<ExpectedWrite> expected = connected_ ? stores : std::vector<ExpectedWrite>{};
    // A value no row expects, so a call that did not run cannot pass for one that did.
    int actual = -12345;
    // Returns a description of the differences, so an empty string means the block changed just as
    // expected.
    const std::string changes = UnexpectedBlockChanges(
        block(), fill, [&] { actual = call(); }, expected);
    if (changes.empty() && actual == result) return;
    std::ostringstream stored;
    for (const ExpectedWrite& write : expected) {
      stored << " " << write.offset << ":";
      // Widened to int because a stream would print a uint8_t as a character. The switch back to
      // decimal keeps the next offset from appearing in hex.
      for (std::uint8_t byte : write.bytes) stored << " " << std::hex << int{byte} << std::dec;
    }
    // Not fatal, so the remaining rows still run and one pass reports all failures.
    ADD_FAILURE() << "input:    " << input << (connected_ ? "" : ", unconnected")
                  << ", over a block of 0x" << std::hex << int{fill} << std::dec
                  << "\nexpected: result " << result << ", stores at" << stored.str()
                  << " and nothing else\nactual:   result " << actual << ", and\n"
                  << changes;
  }
  void Check(const NoArgumentCase& c, std::uint8_t fill) {
    Check(std::string(c.name) + "()", c.call, c.result, c.stores, fill);
  }
  void Check(const IntArgumentCase& c, std::uint8_t fill) {
    Check(
        std::string(c.name) + "(" + std::to_string(c.argument) + ")",
        [&c] { return c.call(c.argument); }, c.result, c.stores, fill);
  }
  void Check(const SwitchCase& c, std::uint8_t fill) {
    // The result becomes an int, true as 1 and false as 0, so that switches can use the same
    // general Check.
    Check(
        std::string(c.name) + "(" + std::to_string(c.argument) + ")",
        [&c] { return int{c.call(c.argument)}; }, int{c.result}, c.stores, fill);
  }
  void Check(const MotorStartCase& c, std::uint8_t fill) {
    Check(
        "OZ_StartMotor(" + std::to_string(c.level) + ", " + std::to_string(c.amount) + ", " +
            std::to_string(c.value) + ")",
        [&c] { return OZ_StartMotor(c.level, c.amount, c.value); }, c.result, c.stores, fill);
  }
  // The overload is chosen by the row's type, so a new table needs its own Check overload and a
  // loop here.
  void CheckEveryTable(std::uint8_t fill) {
    for (const NoArgumentCase& c : kNoArgumentCases) Check(c, fill);
    for (const IntArgumentCase& c : kIntArgumentCases) Check(c, fill);
    for (const SwitchCase& c : kSwitchCases) Check(c, fill);
    for (const MotorStartCase& c : kMotorStartCases) Check(c, fill);
  }
  // Set by the test itself. GoogleTest builds a new fixture object for each test, so it starts out
  // false every time.
  bool connected_ = false;
};

// Over a block of zeros, of 0xA5 and of 0xFF: a flag must read 1 afterwards whatever it
// held, which a read-modify-write (|= 1, ++) would not give.
TEST_F(RequestsTest, EachOperationStoresExactlyItsFieldsAndReturnsItsResult) {
  Connect();
  connected_ = true;
  // The zero fill alone would miss a lost store of 0, such as the gain byte of OZ_SetGain(-7); the
  // other two fills show it. Over 0xFF an increment would wrap to 0 instead of giving 1.
  for (std::uint8_t fill : {std::uint8_t{0x00}, std::uint8_t{0xA5}, std::uint8_t{0xFF}})
    CheckEveryTable(fill);
}

TEST_F(RequestsTest, UnconnectedOperationsStoreNothingAndReturnTheirUsualResult) {
  MakeBlock();  // a block exists, but the library has not mapped it
  // Results do not depend on a connection: OZ_SetDrawBitmaps(5), for one, must still return 5.
  CheckEveryTable(0x5A);
}

struct MotorCase {
  int level, amount, command;
};

TEST_F(RequestsTest, MotorCommandPacksTheLevelCodeAndTheAmountStep) {
  // The command is the level's code times 64 plus the amount's step. Levels 25, 50 and 75 have
  // codes 0, 1 and 2, and any other level, 24 and 26 included, has 3. The step is the amount
  // divided by 36, rounded down and held within 0 to 63. So {75, 100} gives 2 * 64 + 2 = 130, {50,
  // 2267} gives 64 + 62 = 126, and {INT_MAX, 1000} gives 192 + 27 = 219.
  const MotorCase cases[] = {
      {25, 36, 1},         {25, 35, 0},   {50, 2268, 127},      {75, 100, 130},
      {100, 5000, 255},    {0, -10, 192}, {50, 2267, 126},      {75, INT_MAX, 191},
      {24, 36, 193},       {26, 72, 194}, {-25, 71, 193},       {INT_MIN, INT_MIN, 192},
      {25, 2268 + 36, 63}, {50, 0, 64},   {INT_MAX, 1000, 219},
  };
  SharedData* view = Connect();
  for (const MotorCase& c : cases) {
    // The extremes show that the value is neither clamped nor mixed into the command byte.
    for (int value : {0, -4, INT_MIN, INT_MAX}) {
      EXPECT_EQ(OZ_StartMotor(c.level, c.amount, value), 1);
      EXPECT_EQ(view->MotorCommand, c.command)
          << "OZ_StartMotor(" << c.level << ", " << c.amount << ", " << value << ")";
      EXPECT_EQ(view->MotorValue, value) << "value is passed through unchanged";
    }
  }
}

// Start and stop raise the same request flag, but stop writes nothing else, so the command 130
// from level 75 and amount 100 is still there, as is the value 9.
TEST_F(RequestsTest, StopMotorKeepsTheLastStartsCommandAndValue) {
  SharedData* view = Connect();
  OZ_StartMotor(75, 100, 9);
  // Cleared so that the 1 found afterwards must come from OZ_StopMotor and not from the start.
  view->MotorRequest = 0;  // the driver served the start
  EXPECT_EQ(OZ_StopMotor(), 1);
  EXPECT_EQ(view->MotorRequest, 1);
  EXPECT_EQ(view->MotorCommand, 130);
  EXPECT_EQ(view->MotorValue, 9);
}

// There is one slot for the parameter and no queue: 11 replaces 3 while the flag simply stays 1,
// so the first channel is lost if it was not served in time.
TEST_F(RequestsTest, ARepeatedRequestLeavesTheSecondCallsParameters) {
  SharedData* view = Connect();
  OZ_SetPODChannel(3);
  OZ_SetPODChannel(11);  // before the driver served the first
  EXPECT_EQ(view->PODChannel, 11);
  EXPECT_EQ(view->PODChannelRequest, 1);
  view->PODChannelRequest = 0;  // served
  // After the flag has been cleared, the next call must raise it again.
  OZ_SetPODChannel(12);
  EXPECT_EQ(view->PODChannel, 12);
  EXPECT_EQ(view->PODChannelRequest, 1);
}

}  // namespace
}  // namespace ozmira::test
