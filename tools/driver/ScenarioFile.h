// Reading a scenario file, which is outside input: what differs between the platforms.
#pragma once

#include <string>

namespace ozmira::driver {

// The whole text of the scenario file at `path`. Throws ScenarioError naming the file
// and why when it cannot be read, is a folder, a device or FIFO, or is larger than
// kMostScenarioBytes; never blocks on a FIFO and never reads past the limit.
std::string ReadScenarioFile(const std::string& path);

// Throws the ScenarioError of a file that is no scenario.
[[noreturn]] void RefuseScenarioFile(const std::string& path, const std::string& why);

}  // namespace ozmira::driver
