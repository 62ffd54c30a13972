/*
 * Turns two field lists, one for the block and one for a history sample, into checks at compile
 * time and into text at run time. Each list takes another macro as its argument and applies it to
 * each name, so the same list yields a sum of sizes for the static_asserts and an appended line
 * per field in BlockLayoutText. A field added to either struct has to be added to its list too, or
 * the build stops.
 */
#include "tests/windows/support/BlockLayout.h"

#include <cstddef>

#include "shared/SharedData.h"

namespace ozmira::test {
namespace {

// Every field of the block, in order, the reserved gaps included.
#define OZ_BLOCK_FIELDS(FIELD) \
  FIELD(StopRequest)           \
  FIELD(Reserved1)             \
  FIELD(Sleepingfactor)        \
  FIELD(InfoReply)             \
  FIELD(MotorCommand)          \
  FIELD(Threshold)             \
  FIELD(Gain)                  \
  FIELD(Exposure)              \
  FIELD(ImageData)             \
  FIELD(IRBlastRequest)        \
  FIELD(LearnCodeRequest)      \
  FIELD(IRCodeRequest)         \
  FIELD(MotorRequest)          \
  FIELD(Reserved1190)          \
  FIELD(SendIRCodeRequest)     \
  FIELD(ThresholdRequest)      \
  FIELD(GainRequest)           \
  FIELD(ExposureRequest)       \
  FIELD(InfoRequest)           \
  FIELD(DebugRequest)          \
  FIELD(RotationCompensation)  \
  FIELD(Stabilize)             \
  FIELD(Reserved1202)          \
  FIELD(VirtualButtons)        \
  FIELD(PODChannelRequest)     \
  FIELD(Reserved1236)          \
  FIELD(DrawBitmaps)           \
  FIELD(IRActive)              \
  FIELD(Absolute)              \
  FIELD(MoveAtBoundary)        \
  FIELD(MouseClick)            \
  FIELD(QuickClick)            \
  FIELD(Reserved1243)          \
  FIELD(ActivateCursor)        \
  FIELD(XYCounterMax)          \
  FIELD(XYCounter)             \
  FIELD(Reserved1268)          \
  FIELD(RollCounterMax)        \
  FIELD(Reserved1280)          \
  FIELD(ClickStill)            \
  FIELD(InfoLength)            \
  FIELD(InfoSelector)          \
  FIELD(DebugValue)            \
  FIELD(ImageValue1)           \
  FIELD(ImageValue2)           \
  FIELD(ImageLength)           \
  FIELD(Reserved1312)          \
  FIELD(PowerThresh)           \
  FIELD(SubframeInterpolation) \
  FIELD(Power1)                \
  FIELD(Power2)                \
  FIELD(LastError)             \
  FIELD(IRCodeLength)          \
  FIELD(Reserved1364)          \
  FIELD(ReadBufferLengthDelay) \
  FIELD(PODChannel)            \
  FIELD(MotorValue)            \
  FIELD(CurrentUser)           \
  FIELD(Reserved1396)          \
  FIELD(Buttons)               \
  FIELD(Reserved1416)          \
  FIELD(Mx)                    \
  FIELD(Bx)                    \
  FIELD(My)                    \
  FIELD(By)                    \
  FIELD(D0)                    \
  FIELD(Cpixel)                \
  FIELD(Roll)                  \
  FIELD(Distance)              \
  FIELD(X)                     \
  FIELD(Y)                     \
  FIELD(RawX)                  \
  FIELD(RawY)                  \
  FIELD(Reserved1736)          \
  FIELD(DistanceThresh)        \
  FIELD(DistanceCounterMax)    \
  FIELD(StabThresh)            \
  FIELD(ThetaX)                \
  FIELD(CThetaX)               \
  FIELD(Reserved1992)          \
  FIELD(History)

// The history sample's fields.
#define OZ_SAMPLE_FIELDS(FIELD) FIELD(Reserved) FIELD(Distance) FIELD(Roll) FIELD(ThetaX)

// The fields' sizes add up to the whole struct: the lists miss none, and no padding hides
// between them.
#define OZ_BLOCK_SIZE(name) +sizeof(SharedData::name)
#define OZ_SAMPLE_SIZE(name) +sizeof(HistorySample::name)
// The list expands to 0 +sizeof(...) +sizeof(...) and so on. A missing field or any padding, at
// the end of the struct too, leaves the sum below sizeof and fails the build. The order of the
// entries is not checked here: two swapped names give the same sum and merely swap their lines in
// the text.
static_assert(0 OZ_BLOCK_FIELDS(OZ_BLOCK_SIZE) == sizeof(SharedData));
static_assert(0 OZ_SAMPLE_FIELDS(OZ_SAMPLE_SIZE) == sizeof(HistorySample));

// The name comes in as text because the template knows just the type. SharedData gives "SharedData
// 11792 8".
template <typename Struct>
std::string StructLine(const char* name) {
  return std::string(name) + " " + std::to_string(sizeof(Struct)) + " " +
         std::to_string(alignof(Struct)) + "\n";
}

// StopRequest, one byte at the start of the block, gives "StopRequest 0 1".
std::string FieldLine(const char* name, std::size_t offset, std::size_t size) {
  return std::string(name) + " " + std::to_string(offset) + " " + std::to_string(size) + "\n";
}

}  // namespace

std::string BlockLayoutText() {
  std::string text = StructLine<SharedData>("SharedData");
// The semicolon belongs to the macro, since the list puts no separator between its entries: each
// field becomes a statement of its own.
#define OZ_BLOCK_LINE(name) \
  text += FieldLine(#name, offsetof(SharedData, name), sizeof(SharedData::name));
  OZ_BLOCK_FIELDS(OZ_BLOCK_LINE)
  text += StructLine<HistorySlot>("HistorySlot") + StructLine<HistorySample>("HistorySample");
// The prefix keeps the sample's Distance, Roll and ThetaX apart from the block's fields of the
// same names.
#define OZ_SAMPLE_LINE(name) \
  text += FieldLine("Sample." #name, offsetof(HistorySample, name), sizeof(HistorySample::name));
  OZ_SAMPLE_FIELDS(OZ_SAMPLE_LINE)
  return text;
}

}  // namespace ozmira::test
