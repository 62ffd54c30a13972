// The comparison of a picture drawn by the DLL under Wine with the same picture drawn by
// the Linux library. What no font decides (arrows, balls, the handset picture, the
// background, the dialog's face and border, where each of them stands) must be the same
// pixel for pixel; text, and the boxes laid out around it, is compared by its layout:
// the ink of each line within kTextEdgeTolerance of the other host's at every edge, the
// lines in the same order and alignment. docs/pixels.md gives the reasons for the
// tolerance and the differences of the two hosts.
#pragma once

#include <string>
#include <vector>

#include "tests/pictures/Pictures.h"

namespace ozmira::test {

// Pixels by which an edge of a line's ink may differ between the hosts.
inline constexpr int kTextEdgeTolerance = 2;

struct Comparison {
  std::vector<std::string> differences;  // each a failed rule; none when the pictures agree
  std::string summary;                   // one line of what was compared and found
  Picture marked;                        // the Linux picture, dimmed, differing pixels red
};

Comparison ComparePictures(PictureKind kind, const Picture& wine, const Picture& linux);

}  // namespace ozmira::test
