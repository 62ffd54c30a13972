// The generator's output files, written into the build folder that the build gives it.
#pragma once

#include <filesystem>
#include <span>

namespace ozmira::resources {

// Writes `bytes` as the file at `path`; false after one line on stderr saying why not.
bool WriteGeneratedFile(const std::filesystem::path& path, std::span<const unsigned char> bytes);

}  // namespace ozmira::resources
