// What the simulated device remembers between requests.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace ozmira::driver {

struct CameraSettings {
  int threshold = 10;  // 0 to 127: grey levels below twice this read as black
  int gain = 0;        // 0 to 63: brightness factor 1 + gain / 32
  int exposure = 128;  // 0 to 255: brightness factor exposure / 128
};

struct DeviceState {
  bool stopped = false;  // after a stop request the handsets stay where they are
  int channel = 1;       // the POD's radio channel, 0 to 15
  CameraSettings camera;
  std::vector<std::uint8_t> infraredCode;  // learned, or the last one sent
  int codesLearned = 0;
  long hostileTurn = 0;  // which hostile length comes next
  // When a raised reply flag is to be answered; empty while none is pending.
  std::optional<std::uint64_t> infoDue, infraredCodeDue;
};

}  // namespace ozmira::driver
