// ozmira key: key strokes injected into the X11 session, by name or scan code, alone or
// in combinations, as xdotool's key, keydown and keyup do.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tools/cli/Commands.h"
#include "tools/cli/Console.h"
#include "tools/cli/Formats.h"
#include "tools/cli/KeyInjector.h"
#include "tools/cli/KeyNames.h"

namespace ozmira::cli {
namespace {

constexpr int kDefaultHold = 50;
constexpr int kMaxHold = 60000;
constexpr int kNoSuchKey = 3;

enum class Mode { Stroke, Down, Up };

volatile std::sig_atomic_t stopSignal = 0;
void Stop(int signal) { stopSignal = signal; }

struct Stroke {
  std::string text;             // as given, for messages
  std::vector<unsigned> codes;  // the scan codes in press order
};

int ListKeys() {
  for (const KeyName& key : AllKeyNames())
    std::printf("0x%02x  %s\n", key.scanCode, key.name.c_str());
  return 0;
}

// Waits out the hold; false as soon as a signal asks to stop.
bool Hold(int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (!stopSignal && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return !stopSignal;
}

std::string CodesText(const std::vector<unsigned>& codes) {
  std::string text;
  for (unsigned code : codes) text += (text.empty() ? "" : "+") + Printf("0x%02x", code);
  return text;
}

// Presses, holds and releases; whatever happens, no key of the stroke is left down.
bool Strike(KeyInjector& keyboard, const Stroke& stroke, int hold) {
  std::vector<unsigned> pressed;
  for (unsigned code : stroke.codes) {
    if (stopSignal) break;
    keyboard.Send(code, true);
    pressed.push_back(code);
  }
  const bool held = !stopSignal && Hold(hold);
  for (auto code = pressed.rbegin(); code != pressed.rend(); ++code) keyboard.Send(*code, false);
  return held;
}

}  // namespace

const tools::OptionTable kKeyOptions = {
    .head =
        "usage: ozmira key [--hold MS | --down | --up] KEY...\n"
        "       ozmira key --list\n"
        "Strikes each KEY in turn on the X11 display of DISPLAY (on Windows the desktop):\n"
        "presses its keys in order, holds them, releases them in reverse order. Needs no\n"
        "driver.\n"
        "KEY is a key name (a, 5, Return, F5, shift, ctrl, alt, KP_Add, any case), a PC scan\n"
        "code of set 1 (0x1e, 30), or a combination of them joined by '+': ctrl+a, shift+F5.\n"
        "Extended keys (arrows, right Ctrl and Alt, Windows keys) have no single scan code and\n"
        "cannot be sent.\n",
    .options = {{"--hold", "MS",
                 "time between press and release, 0 to 60000 ms (default 50); Ctrl-C or\n"
                 "SIGTERM during it releases the keys at once and exits 130 or 143"},
                {"--down", "", "press the keys and leave them pressed (like xdotool keydown)"},
                {"--up", "", "release the keys (like xdotool keyup)"},
                {"--list", "", "every key name and its scan code"}},
    .tail =
        "Exit status: 0 sent; 1 no display, or it cannot take key strokes; 2 a wrong argument\n"
        "or unknown key name; 3 the display's keymap has no such key; 130/143 interrupted\n"
        "(keys released).\n",
    .words = tools::OwnWords::Signed,
};

int RunKey(const Arguments& arguments) {
  tools::ParsedOptions options;
  if (auto status = ReadOptions("key", kKeyOptions, arguments, options)) return *status;
  if (options.Has("--list")) return ListKeys();
  int hold = kDefaultHold;
  if (!IntegerOption("key", options, "--hold", 0, kMaxHold, "0 to 60000 milliseconds", hold))
    return 2;
  const bool holdGiven = options.Has("--hold");
  if (options.Has("--down") && options.Has("--up"))
    return ArgumentError("key", "--down and --up exclude each other");
  const Mode mode = options.Has("--down") ? Mode::Down
                    : options.Has("--up") ? Mode::Up
                                          : Mode::Stroke;
  std::vector<Stroke> strokes;
  for (const std::string& word : options.words) {
    std::string error;
    std::optional<std::vector<unsigned>> codes = ParseCombination(word, error);
    if (!codes) return ArgumentError("key", error);
    strokes.push_back({word, *codes});
  }
  if (strokes.empty()) return ArgumentError("key", "say which key, by name or scan code");
  if (mode != Mode::Stroke && holdGiven)
    return ArgumentError("key", "--hold goes with a whole stroke, not with --down or --up");

  KeyInjector keyboard;
  if (!keyboard.problem().empty()) {
    std::fprintf(stderr, "ozmira key: %s\n", keyboard.problem().c_str());
    return 1;
  }
  for (const Stroke& stroke : strokes)
    for (unsigned code : stroke.codes)
      if (!keyboard.HasKey(code)) {
        std::fprintf(stderr,
                     "ozmira key: the display's keymap has no key with scan code 0x%02x (%s)\n",
                     code, stroke.text.c_str());
        return kNoSuchKey;
      }

  OnStopSignals(Stop);
  for (const Stroke& stroke : strokes) {
    if (mode == Mode::Down) {
      for (unsigned code : stroke.codes) keyboard.Send(code, true);
      std::printf("%s (%s) pressed\n", stroke.text.c_str(), CodesText(stroke.codes).c_str());
    } else if (mode == Mode::Up) {
      for (auto code = stroke.codes.rbegin(); code != stroke.codes.rend(); ++code)
        keyboard.Send(*code, false);
      std::printf("%s (%s) released\n", stroke.text.c_str(), CodesText(stroke.codes).c_str());
    } else if (Strike(keyboard, stroke, hold)) {
      std::printf("%s (%s) pressed for %d ms\n", stroke.text.c_str(),
                  CodesText(stroke.codes).c_str(), hold);
    }
    if (stopSignal) {
      std::fprintf(stderr, "ozmira key: interrupted; every key it pressed is released\n");
      return 128 + stopSignal;
    }
  }
  return 0;
}

}  // namespace ozmira::cli
