#include "tools/driver/Requests.h"

#include "shared/FieldAccess.h"

namespace ozmira::driver {

void ServeRequests(SharedData& block) {
  std::uint8_t* flags[] = {&block.StopRequest,      &block.IRBlastRequest,   &block.LearnCodeRequest,
                           &block.IRCodeRequest,    &block.MotorRequest,     &block.SendIRCodeRequest,
                           &block.ThresholdRequest, &block.GainRequest,      &block.ExposureRequest,
                           &block.InfoRequest,      &block.DebugRequest,     &block.PODChannelRequest};
  for (std::uint8_t* flag : flags)
    if (IsFlagRaised(*flag)) Store(*flag, std::uint8_t{0});
}

}  // namespace ozmira::driver
