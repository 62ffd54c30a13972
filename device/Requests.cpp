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
  RaiseRequest(&SharedData::ThresholdRequest, [&](SharedData& view) {
    Store(view.Threshold, ClampToByte(threshold, kMaxThreshold));
  });
  return 1;
}

int OZ_SetGain(int gain) {
  RaiseRequest(&SharedData::GainRequest,
               [&](SharedData& view) { Store(view.Gain, ClampToByte(gain, kMaxGain)); });
  return 1;
}

int OZ_SetExposure(int exposure) {
  RaiseRequest(&SharedData::ExposureRequest, [&](SharedData& view) {
    Store(view.Exposure, ClampToByte(exposure, kMaxExposure));
  });
  return 1;
}

int OZ_SetPODChannel(int channel) {
  RaiseRequest(&SharedData::PODChannelRequest,
               [&](SharedData& view) { Store(view.PODChannel, channel); });
  return 1;
}

int OZ_Debug(int value) {
  RaiseRequest(&SharedData::DebugRequest, [&](SharedData& view) { Store(view.DebugValue, value); });
  return 1;
}

}  // extern "C"

// C++ linkage on purpose: the export is the compiler's signature-encoding name. The
// motor request alone, with MotorCommand and MotorValue left as they are.
int OZ_StopMotor() {
  RaiseRequest(&SharedData::MotorRequest);
  return 1;
}
