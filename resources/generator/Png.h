#pragma once

#include <filesystem>

#include "resources/generator/Canvas.h"

namespace ozmira::resources {

// Writes a preview of the canvas, each pixel `scale` times larger, with transparent parts
// shown over a grey checkerboard.
bool WritePreview(const Canvas& canvas, int scale, const std::filesystem::path& path);

}  // namespace ozmira::resources
