// Requests and mode switches: what each operation stores, where, with what result; that
// nothing else in the block changes; and that a flag is only ever written with 1.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "OzmiraDev.h"
#include "shared/SharedView.h"
#include "tests/support/BlockFixture.h"
#include "tests/support/BlockWrites.h"

namespace ozmira::test {
namespace {

struct StoreCase {
  const char* call;
  std::function<int()> run;
  int result;
  std::vector<ExpectedWrite> writes;
};

// Field offsets of the block, as the driver sees them.
constexpr std::size_t kStopRequest = 0, kMotorCommand = 652, kThreshold = 653, kGain = 654,
                      kExposure = 655, kIRBlastRequest = 1186, kLearnCodeRequest = 1187,
                      kMotorRequest = 1189, kThresholdRequest = 1192, kGainRequest = 1193,
                      kExposureRequest = 1194, kDebugRequest = 1196, kPODChannelRequest = 1235,
                      kDrawBitmaps = 1237, kAbsolute = 1239, kMoveAtBoundary = 1240,
                      kMouseClick = 1241, kQuickClick = 1242, kDebugValue = 1296,
                      kPODChannel = 1384, kMotorValue = 1388;

const StoreCase kStoreCases[] = {
    {"OZ_StopDevice()", [] { return OZ_StopDevice(); }, 1, {Byte(kStopRequest, 1)}},
    {"OZ_SendIRBlast()", [] { return OZ_SendIRBlast(); }, 1, {Byte(kIRBlastRequest, 1)}},
    {"OZ_LearnCode()", [] { return OZ_LearnCode(); }, 1, {Byte(kLearnCodeRequest, 1)}},
    {"OZ_StartMotor(25, 36, 7)",
     [] { return OZ_StartMotor(25, 36, 7); },
     1,
     {Int32(kMotorValue, 7), Byte(kMotorCommand, 1), Byte(kMotorRequest, 1)}},
    {"OZ_StartMotor(100, 5000, -4)",
     [] { return OZ_StartMotor(100, 5000, -4); },
     1,
     {Int32(kMotorValue, -4), Byte(kMotorCommand, 255), Byte(kMotorRequest, 1)}},
    {"OZ_StopMotor()", [] { return OZ_StopMotor(); }, 1, {Byte(kMotorRequest, 1)}},
    {"OZ_SetThreshold(200)",
     [] { return OZ_SetThreshold(200); },
     1,
     {Byte(kThreshold, 127), Byte(kThresholdRequest, 1)}},
    {"OZ_SetThreshold(-1)",
     [] { return OZ_SetThreshold(-1); },
     1,
     {Byte(kThreshold, 0), Byte(kThresholdRequest, 1)}},
    {"OZ_SetThreshold(64)",
     [] { return OZ_SetThreshold(64); },
     1,
     {Byte(kThreshold, 64), Byte(kThresholdRequest, 1)}},
    {"OZ_SetThreshold(INT_MIN)",
     [] { return OZ_SetThreshold(INT_MIN); },
     1,
     {Byte(kThreshold, 0), Byte(kThresholdRequest, 1)}},
    {"OZ_SetGain(64)", [] { return OZ_SetGain(64); }, 1, {Byte(kGain, 63), Byte(kGainRequest, 1)}},
    {"OZ_SetGain(63)", [] { return OZ_SetGain(63); }, 1, {Byte(kGain, 63), Byte(kGainRequest, 1)}},
    {"OZ_SetGain(-7)", [] { return OZ_SetGain(-7); }, 1, {Byte(kGain, 0), Byte(kGainRequest, 1)}},
    {"OZ_SetExposure(256)",
     [] { return OZ_SetExposure(256); },
     1,
     {Byte(kExposure, 255), Byte(kExposureRequest, 1)}},
    {"OZ_SetExposure(255)",
     [] { return OZ_SetExposure(255); },
     1,
     {Byte(kExposure, 255), Byte(kExposureRequest, 1)}},
    {"OZ_SetExposure(INT_MAX)",
     [] { return OZ_SetExposure(INT_MAX); },
     1,
     {Byte(kExposure, 255), Byte(kExposureRequest, 1)}},
    {"OZ_SetExposure(0)",
     [] { return OZ_SetExposure(0); },
     1,
     {Byte(kExposure, 0), Byte(kExposureRequest, 1)}},
    {"OZ_SetPODChannel(-9)",
     [] { return OZ_SetPODChannel(-9); },
     1,
     {Int32(kPODChannel, -9), Byte(kPODChannelRequest, 1)}},
    {"OZ_Debug(777)",
     [] { return OZ_Debug(777); },
     1,
     {Int32(kDebugValue, 777), Byte(kDebugRequest, 1)}},
    {"OZ_SetAbsolute(1)", [] { return int{OZ_SetAbsolute(1)}; }, 1, {Byte(kAbsolute, 1)}},
    {"OZ_SetAbsolute(2)", [] { return int{OZ_SetAbsolute(2)}; }, 0, {Byte(kAbsolute, 0)}},
    {"OZ_SetAbsolute(0)", [] { return int{OZ_SetAbsolute(0)}; }, 0, {Byte(kAbsolute, 0)}},
    {"OZ_SetAbsolute(-1)", [] { return int{OZ_SetAbsolute(-1)}; }, 0, {Byte(kAbsolute, 0)}},
    {"OZ_MoveAtBoundary(2)",
     [] { return int{OZ_MoveAtBoundary(2)}; },
     1,
     {Byte(kMoveAtBoundary, 1)}},
    {"OZ_MoveAtBoundary(0)",
     [] { return int{OZ_MoveAtBoundary(0)}; },
     0,
     {Byte(kMoveAtBoundary, 0)}},
    {"OZ_MoveAtBoundary(-1)",
     [] { return int{OZ_MoveAtBoundary(-1)}; },
     0,
     {Byte(kMoveAtBoundary, 0)}},
    {"OZ_MouseClick(1)", [] { return int{OZ_MouseClick(1)}; }, 1, {Byte(kMouseClick, 1)}},
    {"OZ_MouseClick(INT_MIN)",
     [] { return int{OZ_MouseClick(INT_MIN)}; },
     0,
     {Byte(kMouseClick, 0)}},
    {"OZ_QuickClick(100)", [] { return int{OZ_QuickClick(100)}; }, 1, {Byte(kQuickClick, 1)}},
    {"OZ_QuickClick(0)", [] { return int{OZ_QuickClick(0)}; }, 0, {Byte(kQuickClick, 0)}},
    {"OZ_SetDrawBitmaps(5)", [] { return OZ_SetDrawBitmaps(5); }, 5, {Byte(kDrawBitmaps, 1)}},
    {"OZ_SetDrawBitmaps(-3)", [] { return OZ_SetDrawBitmaps(-3); }, -3, {Byte(kDrawBitmaps, 0)}},
    {"OZ_SetDrawBitmaps(0)", [] { return OZ_SetDrawBitmaps(0); }, 0, {Byte(kDrawBitmaps, 0)}},
};

class RequestsTest : public BlockTest {};

// Over a block of zeros, of 0xA5 and of 0xFF: a flag must read 1 afterwards whatever it
// held, which a read-modify-write (|= 1, ++) would not give.
TEST_F(RequestsTest, EachOperationStoresExactlyItsFieldsAndReturnsItsResult) {
  Connect();
  for (const StoreCase& c : kStoreCases)
    for (std::uint8_t fill : {std::uint8_t{0x00}, std::uint8_t{0xA5}, std::uint8_t{0xFF}}) {
      int result = -12345;
      std::string changes = UnexpectedBlockChanges(
          block(), fill, [&] { result = c.run(); }, c.writes);
      EXPECT_EQ(changes, "") << c.call << " over a block of 0x" << std::hex << int{fill};
      EXPECT_EQ(result, c.result) << c.call;
    }
}

TEST_F(RequestsTest, UnconnectedOperationsStoreNothingAndReturnTheirUsualResult) {
  MakeBlock();  // a block exists, but the library has not mapped it
  for (const StoreCase& c : kStoreCases) {
    int result = -12345;
    EXPECT_EQ(UnexpectedBlockChanges(block(), 0x5A, [&] { result = c.run(); }, {}), "") << c.call;
    EXPECT_EQ(result, c.result) << c.call;
  }
}

struct MotorCase {
  int level, amount, command;
};

TEST_F(RequestsTest, MotorCommandPacksTheLevelCodeAndTheAmountStep) {
  const MotorCase cases[] = {
      {25, 36, 1},         {25, 35, 0},   {50, 2268, 127},      {75, 100, 130},
      {100, 5000, 255},    {0, -10, 192}, {50, 2267, 126},      {75, INT_MAX, 191},
      {24, 36, 193},       {26, 72, 194}, {-25, 71, 193},       {INT_MIN, INT_MIN, 192},
      {25, 2268 + 36, 63}, {50, 0, 64},   {INT_MAX, 1000, 219},
  };
  SharedData* view = Connect();
  for (const MotorCase& c : cases) {
    for (int value : {0, -4, INT_MIN, INT_MAX}) {
      EXPECT_EQ(OZ_StartMotor(c.level, c.amount, value), 1);
      EXPECT_EQ(view->MotorCommand, c.command)
          << "OZ_StartMotor(" << c.level << ", " << c.amount << ", " << value << ")";
      EXPECT_EQ(view->MotorValue, value) << "value is passed through unchanged";
    }
  }
}

TEST_F(RequestsTest, StopMotorKeepsTheLastStartsCommandAndValue) {
  SharedData* view = Connect();
  OZ_StartMotor(75, 100, 9);
  view->MotorRequest = 0;  // the driver served the start
  EXPECT_EQ(OZ_StopMotor(), 1);
  EXPECT_EQ(view->MotorRequest, 1);
  EXPECT_EQ(view->MotorCommand, 130);
  EXPECT_EQ(view->MotorValue, 9);
}

TEST_F(RequestsTest, ARepeatedRequestLeavesTheSecondCallsParameters) {
  SharedData* view = Connect();
  OZ_SetPODChannel(3);
  OZ_SetPODChannel(11);  // before the driver served the first
  EXPECT_EQ(view->PODChannel, 11);
  EXPECT_EQ(view->PODChannelRequest, 1);
  view->PODChannelRequest = 0;  // served
  OZ_SetPODChannel(12);
  EXPECT_EQ(view->PODChannel, 12);
  EXPECT_EQ(view->PODChannelRequest, 1);
}

}  // namespace
}  // namespace ozmira::test
