// Writing grey-level pictures as PNG files.
#pragma once

#include <string>
#include <vector>

namespace ozmira::cli {

// Writes `grey` (width x height bytes, rows from the top, 0 black to 255 white) to
// `path` as an 8-bit grey PNG, every pixel drawn as a `scale` x `scale` square. Returns
// false, with the reason in `error`, when the file cannot be written.
bool WriteGreyPng(const std::string& path, const std::vector<unsigned char>& grey, int width,
                  int height, int scale, std::string& error);

}  // namespace ozmira::cli
