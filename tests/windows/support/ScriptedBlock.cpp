/*
 * Play parses the scenario and starts a thread that applies it to the block every 5 ms or so,
 * running the actions queued with At between the steps. The action list has no lock, so At is
 * called only while no thread runs. Finish waits for the thread and then empties the list, which
 * leaves it ready for the next Play.
 */
#include "tests/windows/support/ScriptedBlock.h"

#include <algorithm>
#include <stdexcept>

#include "tools/driver/Simulation.h"

namespace ozmira::test {

ScriptedBlock::ScriptedBlock() {
  driver::StartDevice(block_.data());
  block_.Publish();
}

ScriptedBlock::~ScriptedBlock() { Finish(); }

void ScriptedBlock::Play(const std::string& scenario, const char* windowClass) {
  // The old thread still uses the scenario and class name replaced below. Without one, Finish
  // returns early and keeps the actions already queued.
  Finish();
  scenario_ = driver::Scenario::Parse(scenario, "the test's scenario");
  windowClass_ = windowClass;
  thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
  if (!thread_) throw std::runtime_error("cannot start the scenario's thread");
}

void ScriptedBlock::At(double seconds, std::function<void()> action) {
  actions_.emplace_back(seconds, std::move(action));
}

void ScriptedBlock::Finish() {
  if (!thread_) return;
  WaitForSingleObject(thread_, INFINITE);
  CloseHandle(thread_);
  thread_ = nullptr;
  actions_.clear();
}

DWORD WINAPI ScriptedBlock::Run(void* self) {
  auto& scripted = *static_cast<ScriptedBlock*>(self);
  const std::vector<driver::ScenarioStep>& steps = scripted.scenario_->steps();
  auto& actions = scripted.actions_;
  // Stable, so actions of the same moment run in the order they were asked for.
  std::stable_sort(actions.begin(), actions.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  double last = steps.empty() ? 0 : steps.back().seconds;
  if (!actions.empty()) last = std::max(last, actions.back().first);
  std::size_t nextAction = 0;
  constexpr ULONGLONG kWindowWait = 20000;
  const ULONGLONG asked = GetTickCount64();
  // When the wait runs out, the scenario starts anyway, without the window.
  while (scripted.windowClass_ && !FindWindowA(scripted.windowClass_, nullptr) &&
         GetTickCount64() - asked < kWindowWait)
    Sleep(5);
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    const double seconds = static_cast<double>(GetTickCount64() - start) / 1000.0;
    for (; nextAction < actions.size() && actions[nextAction].first <= seconds; ++nextAction)
      actions[nextAction].second();
    scripted.scenario_->Apply(scripted.data(), seconds);
    // Tested after the work, with the same reading of the clock: if `last` is 4.3, a pass at 4.29
    // goes on and one at 4.31 applies the final step before returning.
    if (seconds >= last) return 0;
    Sleep(5);
  }
}

}  // namespace ozmira::test
