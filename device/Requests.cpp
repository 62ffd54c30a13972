// Requests that ask the driver process to act: each stores its parameters and raises
// its flag, and none of them waits or reads anything back.
#include "OzmiraDev.h"
#include "device/Request.h"

using namespace ozmira;

namespace {

constexpr int kMaxThreshold = 127;
constexpr int kMaxGain = 63;
constexpr int kMaxExposure = 255;

// The motor amount runs in steps of 36; 63 steps fill the six low bits of the command.
constexpr int kMotorAmountPerStep = 36;
constexpr int kMaxMotorAmount = 63 * kMotorAmountPerStep;

// Levels 25, 50 and 75 have codes of their own; every other level is code 3.
int MotorLevelCode(int level) {
  switch (level) {
    case 25:
      return 0;
    case 50:
      return 1;
    case 75:
      return 2;
    default:
      return 3;
  }
}

// The level code in bits 7 and 6, the amount step in bits 5 to 0.
std::uint8_t MotorCommandByte(int level, int amount) {
  int step = ClampToRange(amount, kMaxMotorAmount) / kMotorAmountPerStep;
  return static_cast<std::uint8_t>(MotorLevelCode(level) * 64 + step);
}

// A camera setting clamped to 0..upper, then its flag.
int RequestCameraSetting(std::uint8_t SharedData::*setting, int upper, int value,
                         std::uint8_t SharedData::*flag) {
  RaiseRequest(flag, [&](SharedData& view) { Store(view.*setting, ClampToByte(value, upper)); });
  return 1;
}

// A value passed through unchanged, then its flag.
int RequestWithValue(std::int32_t SharedData::*field, int value, std::uint8_t SharedData::*flag) {
  RaiseRequest(flag, [&](SharedData& view) { Store(view.*field, std::int32_t{value}); });
  return 1;
}

}  // namespace

extern "C" {

int OZ_StopDevice() {
  RaiseRequest(&SharedData::StopRequest);
  return 1;
}

int OZ_SendIRBlast() {
  RaiseRequest(&SharedData::IRBlastRequest);
  return 1;
}

int OZ_LearnCode() {
  RaiseRequest(&SharedData::LearnCodeRequest);
  return 1;
}

int OZ_StartMotor(int level, int amount, int value) {
  RaiseRequest(&SharedData::MotorRequest, [&](SharedData& view) {
    Store(view.MotorValue, value);
    Store(view.MotorCommand, MotorCommandByte(level, amount));
  });
  return 1;
}

int OZ_SetThreshold(int threshold) {
  return RequestCameraSetting(&SharedData::Threshold, kMaxThreshold, threshold,
                              &SharedData::ThresholdRequest);
}

int OZ_SetGain(int gain) {
  return RequestCameraSetting(&SharedData::Gain, kMaxGain, gain, &SharedData::GainRequest);
}

int OZ_SetExposure(int exposure) {
  return RequestCameraSetting(&SharedData::Exposure, kMaxExposure, exposure,
                              &SharedData::ExposureRequest);
}

int OZ_SetPODChannel(int channel) {
  return RequestWithValue(&SharedData::PODChannel, channel, &SharedData::PODChannelRequest);
}

int OZ_Debug(int value) {
  return RequestWithValue(&SharedData::DebugValue, value, &SharedData::DebugRequest);
}

}  // extern "C"

// C++ linkage on purpose: the export is the compiler's signature-encoding name. The
// motor request alone, with MotorCommand and MotorValue left as they are.
int OZ_StopMotor() {
  RaiseRequest(&SharedData::MotorRequest);
  return 1;
}
