// Scripted handsets: a scenario file sets readings and presses buttons at given times,
// for demonstrations and end-to-end tests. The format is described in docs/driver.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "shared/SharedData.h"

namespace ozmira::driver {

struct ScenarioStep {
  double seconds;  // since the scenario began
  enum class Action { User, Raw, Power, Press, Release } action;
  int user;       // the handset the step concerns (the new current one for User)
  double first;   // Raw: x; Power: Power1; Press, Release: the bit
  double second;  // Raw: y; Power: Power2
};

// A script that cannot be played: its file, the line and what is wrong, in one line.
struct ScenarioError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A script is a few lines; a larger file is not one.
inline constexpr std::size_t kMostScenarioBytes = 1 << 20;

class Scenario {
 public:
  // Reads and checks the whole file. Throws ScenarioError naming the file, the line and
  // what is wrong, so a bad script never starts half-run: also for what is no script at
  // all, a folder, a device or FIFO, a file larger than kMostScenarioBytes, or a text
  // with a NUL byte.
  static Scenario Load(const std::string& path);
  static Scenario Parse(const std::string& text, const std::string& origin);

  // Applies every step due by `seconds` that has not been applied yet, in file order.
  void Apply(SharedData& block, double seconds);

  const std::vector<ScenarioStep>& steps() const { return steps_; }

 private:
  std::vector<ScenarioStep> steps_;
  std::size_t next_ = 0;
};

// One action without its time ("press 0 centre"), as a control command gives it; throws
// ScenarioError saying what is wrong.
ScenarioStep ParseAction(const std::string& line);

// Does what `step` says to the handsets of the block.
void ApplyStep(SharedData& block, const ScenarioStep& step);

}  // namespace ozmira::driver
