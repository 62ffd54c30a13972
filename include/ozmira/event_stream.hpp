// ozmira::EventStream: what happens on the device, one event at a time: buttons pressed
// and released by name, click-wheel steps, the current handset changing, signal levels
// coming and going, updates missed, and the driver stopping, resuming, ending and
// starting again. The kinds, names and fields are those of `ozmira events --json`,
// which is built on this stream, as the Python package's stream is on the same model.
#pragma once

// clang-format off
#include "detail/needs_cpp20.hpp"  // first: on an older standard, that alone is said
// clang-format on

#include <array>
#include <chrono>
#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "update_watch.hpp"

namespace ozmira {

enum class EventKind {
  press,             // user, button
  release,           // user, button
  wheel,             // user, value (the click-wheel value), previous
  user,              // value (the current handset), previous
  signal_on,         // user, level (1 or 2) became non-zero; value
  signal_off,        // user, level became 0; value
  gap,               // missed: updates that came and went unseen before this one
  driver_stopped,    // no update for the liveness window; the block is still there
  driver_resumed,    // updates again after driver_stopped, on the same block
  driver_ended,      // the block is gone
  driver_restarted,  // a new driver's block, followed from now on
};

inline constexpr std::array<std::string_view, 11> kEventKindNames = {
    "press", "release",        "wheel",          "user",         "signal-on",       "signal-off",
    "gap",   "driver-stopped", "driver-resumed", "driver-ended", "driver-restarted"};

constexpr std::string_view name(EventKind kind) {
  return kEventKindNames[static_cast<std::size_t>(kind)];
}
constexpr std::optional<EventKind> event_kind_named(std::string_view text) {
  for (std::size_t i = 0; i < kEventKindNames.size(); ++i)
    if (kEventKindNames[i] == text) return static_cast<EventKind>(i);
  return std::nullopt;
}

struct Event {
  EventKind kind;
  std::chrono::steady_clock::time_point time;  // when the update was seen
  int user = -1;  // the handset it concerns; -1 for the current-handset and driver kinds
  Button button = Button::button1;  // press, release
  int value = 0;                    // wheel, user, signal-on, signal-off
  int previous = 0;                 // wheel, user
  int level = 0;                    // signal-on, signal-off
  int missed = 0;                   // gap
};

// The JSON members of the event after its time: "kind", "user" for an event of one
// handset, and those of its kind, as `ozmira events --json` prints them.
inline std::string json_members(const Event& e) {
  std::string out = "\"kind\":\"" + std::string(name(e.kind)) + "\"";
  if (e.user >= 0) out += ",\"user\":" + std::to_string(e.user);
  auto number = [&out](const char* key, int value) {
    out += ",\"" + std::string(key) + "\":" + std::to_string(value);
  };
  switch (e.kind) {
    case EventKind::press:
    case EventKind::release:
      out += ",\"button\":\"" + std::string(name(e.button)) + "\"";
      break;
    case EventKind::wheel:
    case EventKind::user:
      number("value", e.value);
      number("previous", e.previous);
      break;
    case EventKind::signal_on:
    case EventKind::signal_off:
      number("level", e.level);
      number("value", e.value);
      break;
    case EventKind::gap:
      number("missed", e.missed);
      break;
    default:
      break;
  }
  return out;
}

// One line of JSON with the seconds since `start`, to the microsecond.
inline std::string to_json(const Event& e, std::chrono::steady_clock::time_point start) {
  char time[40];
  std::snprintf(time, sizeof time, "{\"time\":%.6f,",
                std::chrono::duration<double>(e.time - start).count());
  return time + json_members(e) + "}";
}

// The event in words: "handset 0 press centre", "current handset 1 (was 0)".
inline std::string describe(const Event& e) {
  const std::string handset = e.user >= 0 ? "handset " + std::to_string(e.user) + " " : "";
  const std::string kind(name(e.kind));
  switch (e.kind) {
    case EventKind::press:
    case EventKind::release:
      return handset + kind + " " + std::string(name(e.button));
    case EventKind::wheel:
      return handset + "wheel " + std::to_string(e.value) + " (was " + std::to_string(e.previous) +
             ")";
    case EventKind::user:
      return "current handset " + std::to_string(e.value) + " (was " + std::to_string(e.previous) +
             ")";
    case EventKind::signal_on:
    case EventKind::signal_off:
      return handset + "signal " + std::to_string(e.level) +
             (e.kind == EventKind::signal_on ? " on" : " off");
    case EventKind::gap:
      return "gap: " + std::to_string(e.missed) + " updates missed";
    default:
      return "driver " + kind.substr(7);
  }
}

// The events of every handset and of the driver, in the order they are seen. Events of
// one update come as: gap, the driver's, user, then handset by handset its buttons in
// table order, its wheel, its signal levels. The state when the stream is made is the
// starting point: buttons held then give no event. After a restart the new block's
// state is compared with the old one's, so a button held in the old block and not in
// the new one is released.
class EventStream {
 public:
  using Clock = std::chrono::steady_clock;

  struct State {
    int current_user = 0;
    std::array<HandsetState, kHandsetCount> handsets{};
  };

  explicit EventStream(Device& device, std::chrono::milliseconds liveness = kLivenessWindow)
      : watch_(device, liveness), state_(take()) {}

  // The next event, waiting at most until `deadline`; nothing at the deadline, when the
  // stop_when flag is set, or earlier when a signal handler ran (POSIX).
  std::optional<Event> next(Clock::time_point deadline) {
    while (queue_.empty()) {
      const std::optional<Update> update = watch_.next(deadline);
      if (!update) return std::nullopt;
      take_in(*update);
    }
    const Event event = queue_.front();
    queue_.pop_front();
    return event;
  }
  template <class Rep, class Period>
  std::optional<Event> next_for(std::chrono::duration<Rep, Period> wait) {
    return next(Clock::now() + std::chrono::duration_cast<Clock::duration>(wait));
  }

  // next() returns nothing as soon as `flag` is set (UpdateWatch::stop_when).
  void stop_when(const volatile std::sig_atomic_t& flag) { watch_.stop_when(flag); }

  // The state as of the latest update seen.
  const State& state() const { return state_; }
  const UpdateWatch& watch() const { return watch_; }

 private:
  State take() const {
    State s;
    const Device& device = watch_.device();
    s.current_user = device.current_user();
    for (int u = 0; u < kHandsetCount; ++u)
      s.handsets[static_cast<std::size_t>(u)] = device.handset(u);
    return s;
  }

  void push(EventKind kind, Clock::time_point at, int user = -1) {
    Event e{kind, at};
    e.user = user;
    queue_.push_back(e);
  }

  void take_in(const Update& update) {
    switch (update.kind) {
      case UpdateKind::stopped:
        return push(EventKind::driver_stopped, update.time);
      case UpdateKind::ended:
        return push(EventKind::driver_ended, update.time);
      case UpdateKind::resumed:
        push(EventKind::driver_resumed, update.time);
        break;
      case UpdateKind::restarted:
        push(EventKind::driver_restarted, update.time);
        break;
      case UpdateKind::update:
        if (update.missed) {
          push(EventKind::gap, update.time);
          queue_.back().missed = update.missed;
        }
        break;
    }
    const State now = take();
    differences(state_, now, update.time);
    state_ = now;
  }

  void differences(const State& was, const State& is, Clock::time_point at) {
    if (is.current_user != was.current_user) {
      push(EventKind::user, at);
      queue_.back().value = is.current_user;
      queue_.back().previous = was.current_user;
    }
    for (int u = 0; u < kHandsetCount; ++u) {
      const HandsetState& before = was.handsets[static_cast<std::size_t>(u)];
      const HandsetState& after = is.handsets[static_cast<std::size_t>(u)];
      for (const ButtonInfo& button : kButtons) {
        const bool down = after.buttons.pressed(button.button);
        if (down == before.buttons.pressed(button.button)) continue;
        push(down ? EventKind::press : EventKind::release, at, u);
        queue_.back().button = button.button;
      }
      if (after.wheel != before.wheel) {
        push(EventKind::wheel, at, u);
        queue_.back().value = after.wheel.value;
        queue_.back().previous = before.wheel.value;
      }
      for (int level = 1; level <= 2; ++level) {
        const bool had = before.signal.level(level) != 0, has = after.signal.level(level) != 0;
        if (had == has) continue;
        push(has ? EventKind::signal_on : EventKind::signal_off, at, u);
        queue_.back().level = level;
        queue_.back().value = after.signal.level(level);
      }
    }
  }

  UpdateWatch watch_;
  State state_;
  std::deque<Event> queue_;
};

}  // namespace ozmira
