// The camera image that the driver keeps in the block, read through the library.
#pragma once

#include <string>
#include <vector>

namespace ozmira::cli {

struct CameraFrame {
  int width = 0, height = 0, length = 0;
  std::vector<unsigned char> grey;  // width x height bytes, rows from the top
  // Why the bytes are no grey frame of width x height, "" when they are.
  std::string problem;
};

// Asks the driver for the image (the library waits for its answer). Needs the
// connection (ConnectToDriver).
CameraFrame ReadCameraFrame();

}  // namespace ozmira::cli
