/*
 * Holds one process-wide record behind one mutex: the platform's calls append to it, and tests
 * switch it on and take the lists out. Nothing is kept until StartRecording has run, and stopping
 * leaves what was gathered for a later take.
 */
#include "platform/posix/kernel/record.h"

#include <mutex>
#include <utility>

#include "platform/testing.h"

namespace ozmira {
namespace {

struct Record {
  std::mutex mutex;
  bool on = false;
  std::vector<testing::MessageBoxShown> boxes;
  std::vector<std::string> debugTexts;
  std::vector<unsigned> beeps;
  std::vector<testing::InputEventSent> inputEvents;
};

Record& TheRecord() {
  static Record record;
  return record;
}

template <class T>
std::vector<T> Take(std::vector<T>& kept) {
  std::lock_guard lock(TheRecord().mutex);
  // The exchange leaves the list empty, so a second take returns only what was kept after the
  // first.
  return std::exchange(kept, {});
}

// Callers form the reference to a list before the lock is held; its contents are touched only
// under the lock.
template <class T>
void Keep(std::vector<T>& kept, T value) {
  Record& record = TheRecord();
  std::lock_guard lock(record.mutex);
  if (record.on) kept.push_back(std::move(value));
}

}  // namespace

namespace platform {
void RecordMessageBox(const std::string& caption, const std::string& text) {
  Keep(TheRecord().boxes, testing::MessageBoxShown{caption, text});
}
void RecordDebugText(const std::string& text) { Keep(TheRecord().debugTexts, text); }
void RecordBeep(unsigned type) { Keep(TheRecord().beeps, type); }
void RecordInputEvent(const testing::InputEventSent& event) {
  Keep(TheRecord().inputEvents, event);
}
}  // namespace platform

namespace testing {
// A new recording starts from empty lists, dropping entries not yet taken.
void StartRecording() {
  Record& record = TheRecord();
  std::lock_guard lock(record.mutex);
  record.on = true;
  record.boxes.clear();
  record.debugTexts.clear();
  record.beeps.clear();
  record.inputEvents.clear();
}
void StopRecording() {
  std::lock_guard lock(TheRecord().mutex);
  TheRecord().on = false;
}
std::vector<MessageBoxShown> TakeMessageBoxes() { return Take(TheRecord().boxes); }
std::vector<std::string> TakeDebugTexts() { return Take(TheRecord().debugTexts); }
std::vector<unsigned> TakeBeeps() { return Take(TheRecord().beeps); }
std::vector<InputEventSent> TakeInputEvents() { return Take(TheRecord().inputEvents); }
}  // namespace testing

}  // namespace ozmira
