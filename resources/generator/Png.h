// PNG previews of the pictures, for a person to look at (not used by the library).
#pragma once

#include <string>

#include "resources/generator/Canvas.h"

namespace ozmira::resources {

// Writes the picture as an 8-bit RGBA PNG, each pixel as a `scale` x `scale` block, over
// a chequerboard where it is transparent. Returns false when the file cannot be written.
bool WritePreview(const Canvas& canvas, int scale, const std::string& path);

}  // namespace ozmira::resources
