#include "tools/driver/Scenario.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>
#include <stdexcept>

#include "include/ozmira/values.hpp"
#include "shared/FieldAccess.h"
#include "tools/common/LineText.h"
#include "tools/common/SmallFile.h"
#include "tools/driver/Simulation.h"

namespace ozmira::driver {
namespace {

using Action = ScenarioStep::Action;

// A new action needs an entry here, a case in Parse for its operands and a case in Apply for its
// effect.
const std::map<std::string, Action> kActions = {{"user", Action::User},
                                                {"raw", Action::Raw},
                                                {"power", Action::Power},
                                                {"press", Action::Press},
                                                {"release", Action::Release}};

class LineReader {
 public:
  LineReader(const std::string& origin, int line, std::istringstream& words)
      : origin_(origin), line_(line), words_(words) {}

  [[noreturn]] void Fail(const std::string& what) const {
    // Line 0 of no origin: a line of its own, a control command.
    throw ScenarioError(origin_.empty() ? what
                                        : origin_ + ":" + std::to_string(line_) + ": " + what);
  }

  std::string Word(const char* wanted) {
    std::string word;
    if (!(words_ >> word)) Fail(std::string("missing ") + wanted);
    return word;
  }

  double Number(const char* wanted) { return NumberOf(Word(wanted), wanted); }

  int Integer(const char* wanted, double low, double high) {
    return IntegerOf(Word(wanted), wanted, low, high);
  }

  int Button() {
    std::string word = Word("button");
    if (auto named = button_named(word)) return info(*named).bit;
    char* end = nullptr;
    long bit = std::strtol(word.c_str(), &end, 10);
    if (*end || bit < 0 || bit > 15)
      Fail(
          "button must be a name (centre, discard, button1 to button12) or a bit number 0 to "
          "15, not '" +
          ShortenedForLine(word) + "'");
    return static_cast<int>(bit);
  }

  void End() {
    std::string extra;
    if (words_ >> extra) Fail("unexpected '" + ShortenedForLine(extra) + "'");
  }

 private:
  double NumberOf(const std::string& word, const std::string& wanted) const {
    char* end = nullptr;
    double value = std::strtod(word.c_str(), &end);
    if (*end || word.empty() || !std::isfinite(value))
      Fail(wanted + " must be a number, not '" + ShortenedForLine(word) + "'");
    return value;
  }

  int IntegerOf(const std::string& word, const std::string& wanted, double low, double high) const {
    double value = NumberOf(word, wanted);
    if (value != std::floor(value) || value < low || value > high)
      Fail(wanted + " must be a whole number from " + std::to_string(static_cast<long>(low)) +
           " to " + std::to_string(static_cast<long>(high)) + ", not '" + ShortenedForLine(word) +
           "'");
    return static_cast<int>(value);
  }

  const std::string& origin_;
  int line_;
  std::istringstream& words_;
};

}  // namespace

namespace {

[[noreturn]] void RefuseScenarioFile(const std::string& path, const std::string& why) {
  throw ScenarioError(path + ": " + why);
}

}  // namespace

Scenario Scenario::Load(const std::string& path) {
  const SmallFile file = ReadSmallFile(path, kMostScenarioBytes);
  switch (file.refusal) {
    case SmallFile::Refusal::None:
      break;
    case SmallFile::Refusal::CannotRead:
      RefuseScenarioFile(path, "cannot read the scenario: " + file.reason);
    case SmallFile::Refusal::Folder:
      RefuseScenarioFile(path, "is a folder, not a scenario file");
    case SmallFile::Refusal::NotRegular:
      RefuseScenarioFile(path, "is not a regular file");
    case SmallFile::Refusal::TooLarge:
      RefuseScenarioFile(
          path, "is larger than " + std::to_string(kMostScenarioBytes) + " bytes, no scenario");
  }
  const std::string text(file.bytes.begin(), file.bytes.end());
  if (std::size_t nul = text.find('\0'); nul != std::string::npos) {
    const std::ptrdiff_t line =
        1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(nul), '\n');
    throw ScenarioError(path + ":" + std::to_string(line) + ": a NUL byte, no text");
  }
  return Parse(text, path);
}

namespace {

// The action of a line after its time: its name, the handset and what the action wants.
ScenarioStep ReadAction(LineReader& reader, double seconds) {
  ScenarioStep step{};
  step.seconds = seconds;
  std::string name = reader.Word("action");
  auto action = kActions.find(name);
  if (action == kActions.end())
    reader.Fail("unknown action '" + ShortenedForLine(name) +
                "' (user, raw, power, press or release)");
  step.action = action->second;
  step.user = reader.Integer("user index", 0, kUserCount - 1);
  switch (step.action) {
    case Action::Raw:
      step.first = reader.Number("raw x");
      step.second = reader.Number("raw y");
      break;
    case Action::Power:
      step.first = reader.Integer("power 1", INT32_MIN, INT32_MAX);
      step.second = reader.Integer("power 2", INT32_MIN, INT32_MAX);
      break;
    case Action::Press:
    case Action::Release:
      step.first = reader.Button();
      break;
    case Action::User:
      break;
  }
  reader.End();
  return step;
}

}  // namespace

Scenario Scenario::Parse(const std::string& text, const std::string& origin) {
  Scenario scenario;
  std::istringstream lines(text);
  std::string line;
  double previous = 0;
  for (int number = 1; std::getline(lines, line); ++number) {
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;  // blank or comment only
    LineReader reader(origin, number, words);
    const double seconds = reader.Number("time in seconds");
    if (seconds < previous) reader.Fail("steps must come in time order");
    previous = seconds;
    scenario.steps_.push_back(ReadAction(reader, seconds));
  }
  return scenario;
}

ScenarioStep ParseAction(const std::string& line) {
  std::istringstream words(line);
  LineReader reader("", 0, words);
  return ReadAction(reader, 0);
}

void Scenario::Apply(SharedData& block, double seconds) {
  for (; next_ < steps_.size() && steps_[next_].seconds <= seconds; ++next_)
    ApplyStep(block, steps_[next_]);
}

void ApplyStep(SharedData& block, const ScenarioStep& step) {
  const int u = step.user;
  switch (step.action) {
    case Action::User:
      Store(block.CurrentUser, static_cast<std::int32_t>(u));
      break;
    case Action::Raw:
      Store(block.RawX[u], step.first);
      Store(block.RawY[u], step.second);
      break;
    case Action::Power:
      Store(block.Power1[u], static_cast<std::int32_t>(step.first));
      Store(block.Power2[u], static_cast<std::int32_t>(step.second));
      break;
    case Action::Press:
    case Action::Release: {
      // A pressed button reads as a clear bit of the word.
      std::int32_t bit = std::int32_t{1} << static_cast<int>(step.first);
      std::int32_t word = ozmira::Load(block.Buttons[u]);
      Store(block.Buttons[u], step.action == Action::Press ? (word & ~bit) : (word | bit));
      break;
    }
  }
}

}  // namespace ozmira::driver
