// ozmira::Device: the connection to the driver's block, and every reading, setting,
// request, query and transfer of the library as C++ values.
//
// The library keeps one connection per process (the view OZ_Initialize maps), so every
// Device of a process reads the block the latest connection mapped. The library's own
// rules hold: readings and settings may be read from several threads at once; a query
// or transfer from one thread at a time.
#pragma once

// clang-format off
#include "detail/needs_cpp20.hpp"  // first: on an older standard, that alone is said
// clang-format on

#include <OzmiraDev.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "block.hpp"
#include "calibration.hpp"
#include "connect_error.hpp"
#include "detail/block_fields.hpp"
#include "detail/joined_thread.hpp"
#include "detail/sleep_until.hpp"
#include "settings.hpp"
#include "values.hpp"

namespace ozmira {

inline constexpr int kHandsetCount = 4;

// The information queries, by their selector.
enum class Query {
  handheld_copyright = 0,
  handheld_version = 1,
  handheld_date = 2,
  pod_copyright = 3,
  pod_version = 4,
  pod_date = 5,
  assignment_table = 6,
  rf_receive_strength = 7,
  pod_channel = 8,
  energy_map = 9,
};

struct Image {
  int value1 = 0, value2 = 0;  // the image's two header values
  std::vector<std::byte> data;
};

class ConnectResult;

class Device {
 public:
  // Looks for the block first and connects only to a block the library accepts, so it
  // never shows the library's message box: on failure it returns the block's name, why,
  // and the system's error. Returns within a few system calls, with or without a
  // display. (Only a driver that ends in the moment between the look and the
  // library's own opening leaves the library to tell of it, on POSIX.)
  static ConnectResult connect() noexcept;

  Device(Device&& other) noexcept
      : view_(std::exchange(other.view_, nullptr)), probe_(std::move(other.probe_)) {}
  Device& operator=(Device&& other) noexcept {
    view_ = std::exchange(other.view_, nullptr);
    probe_ = std::move(other.probe_);
    return *this;
  }
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // The block as it was found at the connection (or at the latest follow()).
  const BlockProbe& block() const { return probe_; }
  // The view OZ_Initialize returned: the block's 11792 bytes, for fields no export reads.
  void* view() const { return view_; }

  enum class BlockChange {
    same,      // the block under the name is still the one connected to
    gone,      // there is no block the library accepts under the name: the driver ended
    replaced,  // another block is there: a new driver's
  };
  BlockChange look() const {
    const BlockProbe now = probe_block();
    if (!now.acceptable()) return BlockChange::gone;
    return now.same_block(probe_) ? BlockChange::same : BlockChange::replaced;
  }
  // Connects to a new driver's block when there is one; true when it did. The old view
  // stays mapped and shows the old block.
  bool follow() {
    const BlockProbe now = probe_block();
    if (!now.acceptable() || now.same_block(probe_)) return false;
    void* view = OZ_Initialize();
    if (!view) return false;
    view_ = view;
    probe_ = now;
    return true;
  }

  // The user index of the handset in use, as the driver stores it (not checked).
  int current_user() const { return OZ_GetCurrentUser(); }
  bool ir_active() const { return OZ_GetIRActive() != 0; }
  int last_error() const { return OZ_GetLastError(); }

  // One handset's readings. A user index outside 0 to 3 throws std::out_of_range.
  Position position(int user) const {
    check(user);
    return {OZ_GetX(user), OZ_GetY(user)};
  }
  Position raw_position(int user) const {
    check(user);
    return {OZ_GetRawX(user), OZ_GetRawY(user)};
  }
  SignalLevels signal(int user) const {
    check(user);
    return {OZ_GetPower1(user), OZ_GetPower2(user)};
  }
  int counter(int user) const {
    check(user);
    return OZ_GetXYCounter(user);
  }
  std::array<int, kHandsetCount> counters() const {
    return {OZ_GetXYCounter(0), OZ_GetXYCounter(1), OZ_GetXYCounter(2), OZ_GetXYCounter(3)};
  }
  // All twelve buttons in one call.
  Buttons buttons(int user) const {
    check(user);
    std::array<unsigned char, 12> p{};
    OZ_GetButtons(&p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6], &p[7], &p[8], &p[9], &p[10],
                  &p[11], user);
    return Buttons::from_flags(p);
  }
  ClickWheel click_wheel(int user) const {
    check(user);
    ClickWheel wheel;
    OZ_GetClickWheel(nullptr, nullptr, nullptr, nullptr, nullptr, &wheel.value, nullptr, nullptr,
                     user);
    return wheel;
  }
  // The eight virtual-button bytes, groups 0 to 7.
  std::array<std::uint8_t, 8> virtual_buttons(int user) const {
    check(user);
    std::array<std::uint8_t, 8> g{};
    OZ_GetVirtualButtons(&g[2], &g[3], &g[0], &g[1], &g[4], &g[5], &g[6], &g[7], user);
    return g;
  }

  // Everything of one handset from one update: read twice between two readings of its
  // counter, until the counter is the same before and after and both reads agree to the
  // bit (at most a few attempts; `consistent` says whether they did).
  HandsetState handset(int user) const {
    check(user);
    HandsetState first, second;
    for (int attempt = 0; attempt < 8; ++attempt) {
      const int before = OZ_GetXYCounter(user);
      first = read_handset(user);
      second = read_handset(user);
      if (before == OZ_GetXYCounter(user) && same_bits(first, second)) return first;
    }
    second.consistent = false;
    return second;
  }

  // The settings in the block; Settings::save() stores and saves them.
  Settings settings() const { return Settings::read(); }
  // The handset's Stabilize switch; setting it saves the other settings (it is not
  // saved itself).
  bool stabilize(int user) const {
    check(user);
    return OZ_GetStabilize(user) != 0;
  }
  void set_stabilize(int user, bool on) const {
    check(user);
    OZ_SetStabilize(on ? 1 : 0, user);
  }

  // The mean over the newest `count` history slots (clamped to 1..60).
  double average_distance(int user, int count = 60) const {
    check(user);
    return OZ_GetAverageDistance(count, user);
  }
  double average_roll(int user, int count = 60) const {
    check(user);
    return OZ_GetAverageRoll(count, user);
  }
  double average_theta_x(int user, int count = 60) const {
    check(user);
    return OZ_GetAverageThetaX(count, user);
  }

  // Requests: each returns at once; the driver acts on it within one of its updates.
  void stop_device() const { OZ_StopDevice(); }
  void send_ir_blast() const { OZ_SendIRBlast(); }
  void learn_code() const { OZ_LearnCode(); }
  void start_motor(int level, int amount, int value) const { OZ_StartMotor(level, amount, value); }
  void stop_motor() const { OZ_StopMotor(); }
  void set_threshold(int threshold) const { OZ_SetThreshold(threshold); }
  void set_gain(int gain) const { OZ_SetGain(gain); }
  void set_exposure(int exposure) const { OZ_SetExposure(exposure); }
  void set_pod_channel(int channel) const { OZ_SetPODChannel(channel); }
  void debug(int value) const { OZ_Debug(value); }
  // Mode switches; each returns whether the library stored it on.
  bool set_absolute(bool on) const { return OZ_SetAbsolute(on ? 1 : 0); }
  bool set_move_at_boundary(bool on) const { return OZ_MoveAtBoundary(on ? 1 : 0); }
  bool set_mouse_click(bool on) const { return OZ_MouseClick(on ? 1 : 0); }
  bool set_quick_click(bool on) const { return OZ_QuickClick(on ? 1 : 0); }
  void set_draw_bitmaps(bool on) const { OZ_SetDrawBitmaps(on ? 1 : 0); }

  // An information query: waits 200 ms for the driver's answer. The reply's bytes, as
  // many as the driver says (0 to 640: an empty reply is an empty vector), or nothing
  // when the driver did not answer in time (its flag was still raised).
  std::optional<std::vector<std::byte>> query(Query which) const {
    std::array<std::byte, detail::kInfoReplySize> reply{};
    auto* buffer = reinterpret_cast<unsigned char*>(reply.data());
    using Export = int (*)(unsigned char*);
    static constexpr Export kExports[] = {OZ_GetHandheldCopyright,
                                          OZ_GetHandheldVersion,
                                          OZ_GetHandheldDate,
                                          OZ_GetPODCopyright,
                                          OZ_GetPODVersion,
                                          OZ_GetPODDate,
                                          OZ_GetHandsetAssignmentTable,
                                          OZ_GetRFReceiveStrength,
                                          OZ_PODChannel,
                                          OZ_EnergyMap};
    kExports[static_cast<int>(which)](buffer);
    if (!view_ || detail::LoadByte(view_, detail::kInfoRequestOffset) != 0) return std::nullopt;
    const std::int32_t length = detail::LoadInt32(view_, detail::kInfoLengthOffset);
    return bytes(reply.data(), std::clamp<std::int32_t>(length, 0, detail::kInfoReplySize));
  }
  // The driver's infrared code (200 ms), or nothing when the driver did not answer.
  std::optional<std::vector<std::byte>> ir_code() const {
    std::array<std::byte, detail::kIRCodeSize> code{};
    int length = 0;
    OZ_GetIRCode(reinterpret_cast<unsigned char*>(code.data()), &length);
    if (!view_ || detail::LoadByte(view_, detail::kIRCodeRequestOffset) != 0) return std::nullopt;
    return bytes(code.data(), length);
  }
  // Asks the driver to send `code`, at most 512 bytes (std::length_error for more: the
  // library would cut it short).
  void send_ir_code(std::span<const std::byte> code) const {
    if (code.size() > detail::kIRCodeSize)
      throw std::length_error("an infrared code holds at most 512 bytes");
    OZ_SendIRCode(reinterpret_cast<const unsigned char*>(code.data()),
                  static_cast<int>(code.size()));
  }
  // The camera image the driver keeps, at once.
  Image image() const {
    std::array<std::byte, detail::kImageDataSize> data{};
    Image picture;
    int length = 0;
    OZ_Image(&picture.value1, &picture.value2, &length,
             reinterpret_cast<unsigned char*>(data.data()));
    picture.data = bytes(data.data(), length);
    return picture;
  }

  // Runs the interactive calibration of the current handset to its end (OZ_Calibration,
  // on the calling thread) and says how it ended. A second thread watches the mapping
  // and the discard button meanwhile, as `ozmira calibrate` does.
  CalibrationResult calibrate() const {
    CalibrationResult result;
    result.before = mapping();
    CalibrationWatch watch;
    std::atomic<bool> done{false};
    detail::JoinedThread watcher([&] {
      while (!done.load()) {
        const bool changed = !(mapping() == result.before);
        if (changed && !watch.dialog_open()) watch.dialog_opened(CalibrationWatch::Clock::now());
        if (!changed && watch.dialog_open()) watch.dialog_closed();
        const int user = OZ_GetCurrentUser();
        if (user >= 0 && user < kHandsetCount)
          watch.discard(buttons(user).pressed(Button::discard));
        detail::SleepUntil(detail::SteadyClock::now() + std::chrono::milliseconds(30));
      }
    });
    result.quit_code = OZ_Calibration();
    done = true;
    watcher.join();
    result.after = mapping();
    result.outcome = watch.outcome(result.before, result.after, result.quit_code,
                                   CalibrationWatch::Clock::now());
    return result;
  }
  Mapping mapping() const { return {OZ_GetMx(), OZ_GetBx(), OZ_GetMy(), OZ_GetBy()}; }

 private:
  friend class ConnectResult;
  Device(void* view, BlockProbe probe) : view_(view), probe_(std::move(probe)) {}

  static void check(int user) {
    if (user < 0 || user >= kHandsetCount)
      throw std::out_of_range("a handset's user index is 0 to 3, not " + std::to_string(user));
  }
  static std::vector<std::byte> bytes(const std::byte* data, std::int32_t length) {
    return std::vector<std::byte>(data, data + (length < 0 ? 0 : length));
  }
  HandsetState read_handset(int user) const {
    HandsetState h;
    h.user = user;
    h.counter = OZ_GetXYCounter(user);
    h.pointer = {OZ_GetX(user), OZ_GetY(user)};
    h.raw = {OZ_GetRawX(user), OZ_GetRawY(user)};
    h.roll = OZ_GetRoll(user);
    h.distance = OZ_GetDistance(user);
    h.theta_x = OZ_GetThetaX(user);
    h.signal = {OZ_GetPower1(user), OZ_GetPower2(user)};
    h.button_word = static_cast<std::uint32_t>(OZ_GetButton(user));
    h.buttons = buttons(user);
    h.wheel = click_wheel(user);
    return h;
  }
  static bool same_bits(const HandsetState& a, const HandsetState& b) {
    auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    auto same = [&](const Position& p, const Position& q) {
      return bits(p.x) == bits(q.x) && bits(p.y) == bits(q.y);
    };
    return a.counter == b.counter && same(a.pointer, b.pointer) && same(a.raw, b.raw) &&
           bits(a.roll) == bits(b.roll) && bits(a.distance) == bits(b.distance) &&
           bits(a.theta_x) == bits(b.theta_x) && a.signal == b.signal &&
           a.button_word == b.button_word && a.buttons == b.buttons && a.wheel == b.wheel;
  }

  void* view_ = nullptr;
  BlockProbe probe_;
};

// Device::connect()'s result: a Device, or why there is none (shaped like
// std::expected<Device, ConnectFailure>). value() throws ConnectError when there is none.
class ConnectResult {
 public:
  explicit operator bool() const noexcept { return has_value(); }
  bool has_value() const noexcept { return std::holds_alternative<Device>(result_); }
  Device& value() & {
    throw_if_failed();
    return std::get<Device>(result_);
  }
  Device&& value() && {
    throw_if_failed();
    return std::get<Device>(std::move(result_));
  }
  Device& operator*() & { return std::get<Device>(result_); }
  Device* operator->() { return &std::get<Device>(result_); }
  const ConnectFailure& error() const { return std::get<ConnectFailure>(result_); }

 private:
  friend class Device;
  explicit ConnectResult(Device device) : result_(std::move(device)) {}
  explicit ConnectResult(ConnectFailure failure) : result_(std::move(failure)) {}
  void throw_if_failed() const {
    if (!has_value()) throw ConnectError(error());
  }
  std::variant<Device, ConnectFailure> result_;
};

inline ConnectResult Device::connect() noexcept {
  try {
    BlockProbe probe = probe_block();
    if (!probe.acceptable())
      return ConnectResult(ConnectFailure{probe.name, probe.refusal, probe.error, describe(probe)});
    void* view = OZ_Initialize();
    if (!view) {
      probe.refusal = BlockRefusal::unmappable;
      return ConnectResult(ConnectFailure{
          probe.name, probe.refusal, std::make_error_code(std::errc::io_error), describe(probe)});
    }
    return ConnectResult(Device(view, std::move(probe)));
  } catch (...) {
    // Only memory can run out here: say so without throwing.
    return ConnectResult(ConnectFailure{"", BlockRefusal::missing,
                                        std::make_error_code(std::errc::not_enough_memory), ""});
  }
}

// Presses the key of PC scan code `scanCode` (set 1, one byte), holds it and releases it
// (OZ_SendKeyEvent). False when the system refused it (no display, no such key).
inline bool send_key(int scanCode, std::chrono::milliseconds hold) {
  return OZ_SendKeyEvent(scanCode, static_cast<int>(hold.count())) == 0;
}

}  // namespace ozmira
