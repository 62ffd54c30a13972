// Runs one host's programs on an X display and takes the pictures from the X server: the
// simulated driver with the pictures' scenario and the calibration, then a program that
// connects while no driver runs, whose box is closed with Enter once it is taken.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/support/ScreenLook.h"

namespace ozmira::test {

struct Host {
  std::string name;                      // "wine", "linux": in file names and the log
  std::vector<std::string> driver;       // the driver's command, the scenario's path last
  std::vector<std::string> calibrate;    // a command that runs the calibration
  std::vector<std::string> connect;      // a command that connects with no driver running
  std::vector<std::string> environment;  // extra entries, for every command
};

struct Captured {
  std::map<std::string, Picture> pictures;  // by PictureName::name
  std::vector<std::string> problems;        // why a picture is missing
};

// Logs of the programs go to `folder`, named after the host.
Captured CaptureHost(const Host& host, const std::string& display, const std::string& folder);

}  // namespace ozmira::test
