// The shared block "OZ_SharedData": the whole contract between the library and the
// driver process. Every field sits at a fixed offset with a fixed width; both sides
// must agree on all of them, so each offset is checked at compile time below.
#pragma once

#include <cstddef>
#include <cstdint>

#include "include/ozmira/detail/block_fields.hpp"

namespace ozmira {

// Per-user arrays in the block take their length from this, and IsUserIndex bounds its check by
// it. A different count would shift later fields and trip the offset checks below.
inline constexpr int kUserCount = 4;
inline constexpr int kHistorySlotCount = 60;
// With 512 bytes of IRCode at its end, the reply keeps 640 - 512 = 128 bytes in front of them.
inline constexpr std::size_t kInfoReplySize = 640;
inline constexpr std::size_t kIRCodeSize = 512;
inline constexpr std::size_t kImageDataSize = 530;
// IRCode is not a field of its own: it is the last 512 bytes of InfoReply.
inline constexpr std::size_t kIRCodeOffsetInInfoReply = kInfoReplySize - kIRCodeSize;
inline constexpr int kVirtualButtonGroupCount = 8;
// The POD's radio channels are 0 to 15: the channel a request asks for (PODChannel), the
// channel query's reply and the energy map's sixteen bytes. A driver refuses another.
inline constexpr int kRadioChannelCount = 16;

// Five doubles leave no room for padding: 5 * 8 = 40 bytes, with the two reserved ones putting
// Distance at 16.
struct HistorySample {
  double Reserved[2];
  double Distance;
  double Roll;
  double ThetaX;
};

// One sample per user, indexed 0 to 3, so a slot is 4 * 40 = 160 bytes.
struct HistorySlot {
  HistorySample Sample[kUserCount];
};

// The alignment of 8 also holds on platforms that align a double in a struct to 4 bytes, so
// doubles at offsets divisible by 8 can be loaded and stored whole through std::atomic_ref. Gaps
// are spelled out as Reserved members named after their offset, instead of being left to compiler
// padding; resizing one moves the fields behind it.
struct alignas(8) SharedData {
  // Flags, commands and small settings.
  std::uint8_t StopRequest;
  std::uint8_t Reserved1[7];
  std::int32_t Sleepingfactor;
  // Starts at 12, so the IRCode part covers bytes 140 to 651. Writing a full reply overwrites the
  // code, and the reverse.
  std::uint8_t InfoReply[kInfoReplySize];
  std::uint8_t MotorCommand;
  std::uint8_t Threshold;
  std::uint8_t Gain;
  std::uint8_t Exposure;
  std::uint8_t ImageData[kImageDataSize];
  std::uint8_t IRBlastRequest;
  std::uint8_t LearnCodeRequest;
  std::uint8_t IRCodeRequest;
  std::uint8_t MotorRequest;
  std::uint8_t Reserved1190;
  std::uint8_t SendIRCodeRequest;
  std::uint8_t ThresholdRequest;
  std::uint8_t GainRequest;
  std::uint8_t ExposureRequest;
  // Request flags are single bytes because RaiseFlag and IsFlagRaised work on std::uint8_t. Store
  // a request's parameters first and raise its flag last; the acquire read on the other side then
  // sees them.
  std::uint8_t InfoRequest;
  std::uint8_t DebugRequest;
  std::uint8_t RotationCompensation;
  std::uint8_t Stabilize[kUserCount];
  std::uint8_t Reserved1202;
  // The group comes first, then the user: group g of user u is at 1203 + 4 * g + u, so the last
  // entry, group 7 of user 3, is at 1234.
  std::uint8_t VirtualButtons[kVirtualButtonGroupCount][kUserCount];
  // The channel that goes with this flag is PODChannel, much further down among the integers.
  std::uint8_t PODChannelRequest;
  std::uint8_t Reserved1236;
  std::uint8_t DrawBitmaps;
  std::uint8_t IRActive;
  std::uint8_t Absolute;
  std::uint8_t MoveAtBoundary;
  std::uint8_t MouseClick;
  std::uint8_t QuickClick;
  std::uint8_t Reserved1243;

  // Integer fields.
  std::int32_t ActivateCursor;
  std::int32_t XYCounterMax;
  std::int32_t XYCounter[kUserCount];
  std::uint8_t Reserved1268[8];
  std::int32_t RollCounterMax;
  std::uint8_t Reserved1280[4];
  std::int32_t ClickStill;
  std::int32_t InfoLength;
  std::int32_t InfoSelector;
  std::int32_t DebugValue;
  std::int32_t ImageValue1;
  std::int32_t ImageValue2;
  std::int32_t ImageLength;
  std::uint8_t Reserved1312[4];
  std::int32_t PowerThresh;
  std::int32_t SubframeInterpolation;
  std::int32_t Power1[kUserCount];
  std::int32_t Power2[kUserCount];
  std::int32_t LastError;
  std::int32_t IRCodeLength;
  std::uint8_t Reserved1364[16];
  std::int32_t ReadBufferLengthDelay;
  std::int32_t PODChannel;
  std::int32_t MotorValue;
  std::int32_t CurrentUser;
  std::uint8_t Reserved1396[4];
  std::int32_t Buttons[kUserCount];
  std::uint8_t Reserved1416[80];

  // Floating-point fields.
  double Mx;
  // Mx and Bx form a line from raw to screen x. In the calibration tests Mx = 1.24 and Bx = -108
  // take raw 100 to 16 and raw 900 to 1008 on a screen 1024 wide.
  double Bx;
  double My;
  double By;
  double D0;
  double Cpixel;
  double Roll[kUserCount];
  double Distance[kUserCount];
  double X[kUserCount];
  double Y[kUserCount];
  double RawX[kUserCount];
  double RawY[kUserCount];
  std::uint8_t Reserved1736[192];
  double DistanceThresh;
  // A double, unlike XYCounterMax and RollCounterMax, so code that visits the saved settings must
  // handle it by its own type.
  double DistanceCounterMax;
  double StabThresh;
  double ThetaX[kUserCount];
  double CThetaX;
  // The first byte here is in use: it holds the DriverNote, whose offset is taken from this
  // member's name.
  std::uint8_t Reserved1992[200];

  // History.
  HistorySlot History[kHistorySlotCount];

  // Points into InfoReply, so it owns nothing and is valid only as long as the view is mapped.
  std::uint8_t* IRCode() { return InfoReply + kIRCodeOffsetInInfoReply; }
};

// Written as a number, not as sizeof, so that the check below compares two independent values.
// OZ_Initialize maps this many bytes.
inline constexpr std::size_t kSharedDataSize = 11792;

static_assert(sizeof(HistorySample) == 40);
static_assert(sizeof(HistorySlot) == 160);
static_assert(offsetof(HistorySample, Distance) == 16);
static_assert(offsetof(HistorySample, Roll) == 24);
static_assert(offsetof(HistorySample, ThetaX) == 32);
// History ends the block: 2192 + 60 * 160 = 11792.
static_assert(sizeof(SharedData) == kSharedDataSize);

// The message is built from the arguments as written, for example "Gain is not at 654". Reserved
// members have no check of their own; a wrong length shows up at the next named field.
#define OZ_CHECK_OFFSET(field, offset) \
  static_assert(offsetof(SharedData, field) == (offset), #field " is not at " #offset)
OZ_CHECK_OFFSET(StopRequest, 0);
OZ_CHECK_OFFSET(Sleepingfactor, 8);
OZ_CHECK_OFFSET(InfoReply, 12);
OZ_CHECK_OFFSET(MotorCommand, 652);
OZ_CHECK_OFFSET(Threshold, 653);
OZ_CHECK_OFFSET(Gain, 654);
OZ_CHECK_OFFSET(Exposure, 655);
OZ_CHECK_OFFSET(ImageData, 656);
OZ_CHECK_OFFSET(IRBlastRequest, 1186);
OZ_CHECK_OFFSET(LearnCodeRequest, 1187);
OZ_CHECK_OFFSET(IRCodeRequest, 1188);
OZ_CHECK_OFFSET(MotorRequest, 1189);
OZ_CHECK_OFFSET(SendIRCodeRequest, 1191);
OZ_CHECK_OFFSET(ThresholdRequest, 1192);
OZ_CHECK_OFFSET(GainRequest, 1193);
OZ_CHECK_OFFSET(ExposureRequest, 1194);
OZ_CHECK_OFFSET(InfoRequest, 1195);
OZ_CHECK_OFFSET(DebugRequest, 1196);
OZ_CHECK_OFFSET(RotationCompensation, 1197);
OZ_CHECK_OFFSET(Stabilize, 1198);
OZ_CHECK_OFFSET(VirtualButtons, 1203);
OZ_CHECK_OFFSET(PODChannelRequest, 1235);
OZ_CHECK_OFFSET(DrawBitmaps, 1237);
OZ_CHECK_OFFSET(IRActive, 1238);
OZ_CHECK_OFFSET(Absolute, 1239);
OZ_CHECK_OFFSET(MoveAtBoundary, 1240);
OZ_CHECK_OFFSET(MouseClick, 1241);
OZ_CHECK_OFFSET(QuickClick, 1242);
OZ_CHECK_OFFSET(ActivateCursor, 1244);
OZ_CHECK_OFFSET(XYCounterMax, 1248);
OZ_CHECK_OFFSET(XYCounter, 1252);
OZ_CHECK_OFFSET(RollCounterMax, 1276);
OZ_CHECK_OFFSET(ClickStill, 1284);
OZ_CHECK_OFFSET(InfoLength, 1288);
OZ_CHECK_OFFSET(InfoSelector, 1292);
OZ_CHECK_OFFSET(DebugValue, 1296);
OZ_CHECK_OFFSET(ImageValue1, 1300);
OZ_CHECK_OFFSET(ImageValue2, 1304);
OZ_CHECK_OFFSET(ImageLength, 1308);
OZ_CHECK_OFFSET(PowerThresh, 1316);
OZ_CHECK_OFFSET(SubframeInterpolation, 1320);
OZ_CHECK_OFFSET(Power1, 1324);
OZ_CHECK_OFFSET(Power2, 1340);
OZ_CHECK_OFFSET(LastError, 1356);
OZ_CHECK_OFFSET(IRCodeLength, 1360);
OZ_CHECK_OFFSET(ReadBufferLengthDelay, 1380);
OZ_CHECK_OFFSET(PODChannel, 1384);
OZ_CHECK_OFFSET(MotorValue, 1388);
OZ_CHECK_OFFSET(CurrentUser, 1392);
OZ_CHECK_OFFSET(Buttons, 1400);
// The doubles start here: Buttons ends at 1416, and 80 reserved bytes lead to 1496, which is
// divisible by 8.
OZ_CHECK_OFFSET(Mx, 1496);
OZ_CHECK_OFFSET(Bx, 1504);
OZ_CHECK_OFFSET(My, 1512);
OZ_CHECK_OFFSET(By, 1520);
OZ_CHECK_OFFSET(D0, 1528);
OZ_CHECK_OFFSET(Cpixel, 1536);
OZ_CHECK_OFFSET(Roll, 1544);
OZ_CHECK_OFFSET(Distance, 1576);
OZ_CHECK_OFFSET(X, 1608);
OZ_CHECK_OFFSET(Y, 1640);
OZ_CHECK_OFFSET(RawX, 1672);
OZ_CHECK_OFFSET(RawY, 1704);
OZ_CHECK_OFFSET(DistanceThresh, 1928);
OZ_CHECK_OFFSET(DistanceCounterMax, 1936);
OZ_CHECK_OFFSET(StabThresh, 1944);
OZ_CHECK_OFFSET(ThetaX, 1952);
OZ_CHECK_OFFSET(CThetaX, 1984);
OZ_CHECK_OFFSET(History, 2192);
#undef OZ_CHECK_OFFSET

// The fields the public C++ API reads through the view, where it says they are.
static_assert(offsetof(SharedData, InfoReply) == detail::kInfoReplyOffset);
static_assert(offsetof(SharedData, InfoRequest) == detail::kInfoRequestOffset);
static_assert(offsetof(SharedData, InfoLength) == detail::kInfoLengthOffset);
static_assert(offsetof(SharedData, IRCodeRequest) == detail::kIRCodeRequestOffset);
// Sizes must match as well as offsets, or the public API and the library would disagree on where
// these buffers end.
static_assert(kInfoReplySize == detail::kInfoReplySize && kIRCodeSize == detail::kIRCodeSize &&
              kImageDataSize == detail::kImageDataSize);

}  // namespace ozmira
