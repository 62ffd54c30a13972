// The readings of a handset as values: its position, its buttons by name, its click
// wheel and its two signal levels, and one consistent state of all of them.
#pragma once

// clang-format off
#include "detail/needs_cpp20.hpp"  // first: on an older standard, that alone is said
// clang-format on

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

namespace ozmira {

// The twelve buttons OZ_GetButtons decodes, in the order of its outputs, by the names
// the tools print and take.
enum class Button : std::uint8_t {
  button1,
  button2,
  button3,
  button4,
  centre,  // the "OK" button the calibration takes its corners with
  button6,
  button7,
  button8,
  button9,
  discard,  // the button that discards a calibration
  button11,
  button12,
};

struct ButtonInfo {
  Button button;
  std::string_view name;
  int output;  // 1 to 12, the argument of OZ_GetButtons that receives it
  int bit;     // 0 to 15, its bit of the raw button word (a pressed button is a clear bit)
};

inline constexpr std::array<ButtonInfo, 12> kButtons = {{{Button::button1, "button1", 1, 2},
                                                         {Button::button2, "button2", 2, 1},
                                                         {Button::button3, "button3", 3, 0},
                                                         {Button::button4, "button4", 4, 5},
                                                         {Button::centre, "centre", 5, 4},
                                                         {Button::button6, "button6", 6, 3},
                                                         {Button::button7, "button7", 7, 8},
                                                         {Button::button8, "button8", 8, 7},
                                                         {Button::button9, "button9", 9, 6},
                                                         {Button::discard, "discard", 10, 9},
                                                         {Button::button11, "button11", 11, 12},
                                                         {Button::button12, "button12", 12, 15}}};

constexpr const ButtonInfo& info(Button button) {
  return kButtons[static_cast<std::size_t>(button)];
}
constexpr std::string_view name(Button button) { return info(button).name; }

// The button a name stands for ("center" is taken for "centre"); nothing for another name.
constexpr std::optional<Button> button_named(std::string_view name) {
  if (name == "center") name = "centre";
  for (const ButtonInfo& button : kButtons)
    if (button.name == name) return button.button;
  return std::nullopt;
}

// The buttons held at one moment. Iterating gives the pressed ones in table order.
class Buttons {
 public:
  constexpr Buttons() = default;
  // From the twelve pressed flags of OZ_GetButtons, in argument order.
  static Buttons from_flags(const std::array<unsigned char, 12>& flags) {
    Buttons buttons;
    for (std::size_t i = 0; i < flags.size(); ++i) buttons.bits_[i] = flags[i] != 0;
    return buttons;
  }

  bool pressed(Button button) const { return bits_[static_cast<std::size_t>(button)]; }
  void set(Button button, bool down = true) { bits_[static_cast<std::size_t>(button)] = down; }
  std::size_t count() const { return bits_.count(); }
  bool none() const { return bits_.none(); }
  bool operator==(const Buttons&) const = default;

  class iterator {
   public:
    using value_type = Button;
    using difference_type = std::ptrdiff_t;
    using iterator_category = std::forward_iterator_tag;
    iterator() = default;
    iterator(const Buttons* set, std::size_t at) : set_(set), at_(at) { skip(); }
    Button operator*() const { return static_cast<Button>(at_); }
    iterator& operator++() {
      ++at_;
      skip();
      return *this;
    }
    iterator operator++(int) {
      iterator was = *this;
      ++*this;
      return was;
    }
    bool operator==(const iterator& other) const { return at_ == other.at_; }

   private:
    void skip() {
      while (set_ && at_ < kButtons.size() && !set_->bits_[at_]) ++at_;
    }
    const Buttons* set_ = nullptr;
    std::size_t at_ = kButtons.size();
  };
  iterator begin() const { return iterator(this, 0); }
  iterator end() const { return iterator(this, kButtons.size()); }

 private:
  std::bitset<12> bits_;
};

// The click-wheel value of OZ_GetClickWheel: the flags of bits 5 to 10 of the button
// word weighted 1, 2, 4, 16, 32, 64 (0 to 119). Those bits are buttons as well
// (button4, button9, button8, button7, discard), so a wheel step is also their press or
// release.
struct ClickWheel {
  int value = 0;
  bool operator==(const ClickWheel&) const = default;
};

// A position: on the screen in pixels for the pointer, in camera pixels for the raw one.
struct Position {
  double x = 0, y = 0;
  bool operator==(const Position&) const = default;
};

// The handset's two signal levels; 0 means no signal.
struct SignalLevels {
  int power1 = 0, power2 = 0;
  int level(int which) const { return which == 1 ? power1 : power2; }
  bool operator==(const SignalLevels&) const = default;
};

// Everything one handset reports, taken from one update of the driver.
struct HandsetState {
  int user = 0;
  Position pointer;
  Position raw;
  double roll = 0, distance = 0, theta_x = 0;
  SignalLevels signal;
  int counter = 0;
  std::uint32_t button_word = 0;  // the raw word; a pressed button is a clear bit
  Buttons buttons;
  ClickWheel wheel;
  // False when the driver kept changing the handset through every attempt, so that the
  // values may come from two updates.
  bool consistent = true;
};

}  // namespace ozmira
