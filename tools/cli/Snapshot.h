// One reading of every handset, taken through the library, and its two renderings.
#pragma once

#include <string>

namespace ozmira::cli {

struct HandsetReading {
  double x, y, rawX, rawY, roll, distance, thetaX;
  int power1, power2, counter, buttons;
  unsigned char pressed[12] = {};  // the twelve outputs of OZ_GetButtons, in argument order
  int wheel = 0;                   // the click-wheel value of OZ_GetClickWheel
};

struct Snapshot {
  int currentUser;
  int irActive;
  int lastError;
  HandsetReading handsets[4];
};

Snapshot TakeSnapshot();
std::string SnapshotTable(const Snapshot& snapshot);
// With `driver`, the object also says whether the driver is "alive", "stopped" or still
// "checking".
std::string SnapshotJson(const Snapshot& snapshot, const char* driver = nullptr);

}  // namespace ozmira::cli
