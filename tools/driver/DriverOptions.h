// The driver's command line.
#pragma once

#include <optional>
#include <string>

namespace ozmira::driver {

struct DriverOptions {
  double rate = 60;                // updates per second
  int replyDelayMilliseconds = 0;  // how long after its flag a reply is written
  bool noReplies = false;          // information queries and code fetches go unanswered
  bool hostileLengths = false;     // reply and image lengths outside their areas
  std::string scenario;            // a script the handsets follow instead of their paths
  bool followMouse = false;        // handset 0 follows the X pointer
  std::string replay;              // a recording to play back instead of the handsets
  bool loop = false;               // the recording starts again after its end
  double speed = 1;                // how much faster than recorded it plays
  std::string profile;             // the profile to load the settings from ("": the library's)
  bool noProfile = false;          // start with the default settings, whatever was saved
  bool startOnConnect = false;     // the play's time begins when the first client connects
  std::string control;             // the FIFO to make for a test's commands ("": none)
  bool background = false;         // return once the block exists, the driver going on alone
  bool stop = false;               // end the running driver instead of starting one
};

// The options of argv, or nothing after printing the help (exit 0) or one line about a
// wrong argument (exit 2) as `exitStatus` says.
std::optional<DriverOptions> ParseDriverOptions(int argc, char** argv, int& exitStatus);

}  // namespace ozmira::driver
