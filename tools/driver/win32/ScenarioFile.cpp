/*
 * Checks what the path names before opening it, then takes the content in a single bounded read
 * and returns the bytes unchanged, line ends included.
 */
#include "tools/driver/ScenarioFile.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "tools/driver/Scenario.h"

namespace ozmira::driver {

std::string ReadScenarioFile(const std::string& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error) RefuseScenarioFile(path, "cannot read the scenario: " + error.message());
  if (std::filesystem::is_directory(status))
    RefuseScenarioFile(path, "is a folder, not a scenario file");
  if (!std::filesystem::is_regular_file(status)) RefuseScenarioFile(path, "is not a regular file");
  std::ifstream in(path, std::ios::binary);
  if (!in) RefuseScenarioFile(path, "cannot read the scenario");
  // One byte past the limit tells a file that grew since it was looked at.
  std::string text;
  text.resize(kMostScenarioBytes + 1);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer sets the end and fail bits, which is normal; bad() alone tells
  // a real read error.
  if (in.bad()) RefuseScenarioFile(path, "cannot read the scenario");
  // Cuts the buffer to what was read: a 10-byte file leaves 10 bytes, an empty one an empty
  // string.
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMostScenarioBytes)
    RefuseScenarioFile(
        path, "is larger than " + std::to_string(kMostScenarioBytes) + " bytes, no scenario");
  return text;
}

}  // namespace ozmira::driver
