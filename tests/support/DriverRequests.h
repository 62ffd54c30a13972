// The requests of `ozmira request`, each with what the simulated driver logs when it
// receives it, and the mode switches with what the tool shows and the block then holds:
// one table for the Linux and the Windows end-to-end tests. Standard C++ only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shared/SharedData.h"

namespace ozmira::test {

struct LoggedRequest {
  std::vector<std::string> request;  // the tool's arguments
  const char* logged;                // the driver's line, after "ozmira-driver: "
};

// In this order they leave the POD on channel 5 and the device stopped.
inline const std::vector<LoggedRequest>& LoggedRequests() {
  static const std::vector<LoggedRequest> rows = {
      {{"request", "motor", "75", "100", "9"},
       "motor start: level code 2 (75%), amount step 2 (72), value 9"},
      {{"request", "motor-stop"}, "motor stop"},
      {{"request", "threshold", "200"}, "camera threshold 127"},
      {{"request", "gain", "64"}, "camera gain 63"},
      {{"request", "exposure", "-3"}, "camera exposure 0"},
      {{"request", "channel", "5"}, "POD channel 5"},
      {{"request", "debug", "0x309"}, "debug value 777"},
      {{"request", "blast"}, "infrared blast sent"},
      {{"request", "stop"}, "device stopped"},
  };
  return rows;
}

struct SwitchRequest {
  std::vector<std::string> request;
  const char* shown;                // what the tool prints
  std::uint8_t SharedData::*field;  // the switch's byte in the block
  std::uint8_t stored;
};

inline const std::vector<SwitchRequest>& SwitchRequests() {
  static const std::vector<SwitchRequest> rows = {
      {{"request", "absolute", "1"}, "absolute on\n", &SharedData::Absolute, 1},
      {{"request", "absolute", "2"}, "absolute off\n", &SharedData::Absolute, 0},
      {{"request", "move-at-boundary", "2"},
       "move-at-boundary on\n",
       &SharedData::MoveAtBoundary,
       1},
      {{"request", "mouse-click", "0"}, "mouse-click off\n", &SharedData::MouseClick, 0},
      {{"request", "quick-click", "-1"}, "quick-click off\n", &SharedData::QuickClick, 0},
      {{"request", "draw-bitmaps", "5"}, "draw-bitmaps on\n", &SharedData::DrawBitmaps, 1},
  };
  return rows;
}

}  // namespace ozmira::test
