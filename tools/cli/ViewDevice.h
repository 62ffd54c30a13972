// The device's side of `ozmira view`: the state that every page's stream carries, and
// the page's calls that need the device (camera image, information replies, settings),
// all answered on the one thread that owns the library's connection.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <utility>

#include "tools/view/Server.h"

namespace ozmira::cli {

class ViewDevice {
 public:
  explicit ViewDevice(bool allowChanges) : allowChanges_(allowChanges) {}

  // Any thread: keeps the call for AnswerQueued.
  void Queue(view::DeviceCall call, view::Answer answer);
  // The owning thread: answers every call queued so far.
  void AnswerQueued();

  // The state of the device now, as the page draws it: the readings of the four
  // handsets and their virtual buttons, the button names, the driver's state ("alive",
  // "stopped", "ended", "restarted", "checking"), the block's name, the number of
  // updates the driver made that were not shown, and the wall-clock time of the reading
  // in milliseconds, which the page compares with its own clock.
  std::string State(const char* driver, const std::string& block, int missed) const;

 private:
  view::Reply Answer(const view::DeviceCall& call);
  view::Reply SettingsReply() const;
  view::Reply Change(const std::string& body);

  const bool allowChanges_;
  std::mutex mutex_;
  std::deque<std::pair<view::DeviceCall, view::Answer>> queue_;
};

}  // namespace ozmira::cli
