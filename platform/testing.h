// Test hooks of the platform stand-in. Only tests include this header.
#pragma once

#include <string>
#include <vector>

namespace ozmira::testing {

struct MessageBoxShown {
  std::string caption;
  std::string text;
};

// Starts keeping a record of what the platform shows the user; clears earlier records.
void StartRecording();
void StopRecording();

// Everything recorded since StartRecording (or the last Take of the same kind).
std::vector<MessageBoxShown> TakeMessageBoxes();
std::vector<std::string> TakeDebugTexts();
std::vector<unsigned> TakeBeeps();

}  // namespace ozmira::testing
