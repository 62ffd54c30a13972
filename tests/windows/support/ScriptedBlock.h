// A block made by the test itself, as the driver makes it (the driver's own code), whose
// handsets a scenario of the driver's language moves in real time on a thread of its
// own: the test plays the device while the library runs on the test's thread.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/driver/DriverBlock.h"
#include "tools/driver/Scenario.h"

namespace ozmira::test {

class ScriptedBlock {
 public:
  ScriptedBlock();  // published at once, with the driver's start values
  ~ScriptedBlock();
  ScriptedBlock(const ScriptedBlock&) = delete;
  ScriptedBlock& operator=(const ScriptedBlock&) = delete;

  SharedData& data() { return block_.data(); }
  // Plays `scenario` (the lines of a scenario file) on the thread: a step at SECONDS
  // runs that long after the start, which is now, or with `windowClass` the moment a
  // top-level window of that class appears (within 20 s). Throws std::runtime_error on
  // a mistake in the text.
  void Play(const std::string& scenario, const char* windowClass = nullptr);
  // Runs `action` on the scenario's thread `seconds` after the start of the next Play,
  // in order with the steps (an action before the steps of the same moment). Asked for
  // once the previous Play has finished.
  void At(double seconds, std::function<void()> action);
  // Waits for the scenario's thread to finish its last step and action.
  void Finish();

 private:
  static DWORD WINAPI Run(void* self);
  driver::DriverBlock block_;
  std::optional<driver::Scenario> scenario_;
  std::vector<std::pair<double, std::function<void()>>> actions_;
  HANDLE thread_ = nullptr;
  const char* windowClass_ = nullptr;
};

}  // namespace ozmira::test
