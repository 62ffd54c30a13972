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
// Limits --delay as well as --hold.
constexpr int kMaxHold = 60000;
constexpr int kMaxRepeat = 10000;
// Exit status when the keymap lacks a key, apart from 1 for a display that cannot be used.
constexpr int kNoSuchKey = 3;

enum class Mode { Stroke, Down, Up };

// 0 until a signal comes, then its number, which Interrupted needs for the exit status. A handler
// may write little else than a volatile sig_atomic_t, so the loops poll this flag and do the
// releasing themselves.
volatile std::sig_atomic_t stopSignal = 0;
void Stop(int signal) { stopSignal = signal; }

struct Stroke {
  std::string text;             // as given, for messages
  std::vector<unsigned> codes;  // the scan codes in press order
};

int ListKeys() {
  // The code is formatted first and then padded to 6 characters, so that 0x1e and 0xe048 line up.
  // A key with several names gets a line for each.
  for (const KeyName& key : AllKeyNames())
    std::printf("%-6s  %s\n", Printf("0x%02x", key.scanCode).c_str(), key.name.c_str());
  return 0;
}

// Waits out a hold or a delay; false as soon as a signal asks to stop.
bool Hold(int milliseconds) {
  // Sleeps in steps of 5 ms so that a signal ends the wait soon instead of after up to a minute.
  // The steady clock keeps the length right when the system time is changed. With 0 ms it returns
  // at once, still reporting a signal that has already come.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (!stopSignal && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return !stopSignal;
}

// What an interrupted command says and exits with; no key of a stroke is left down.
int Interrupted() {
  std::fprintf(stderr, "ozmira key: interrupted; every key it pressed is released\n");
  // The shell's convention for a command ended by a signal: SIGINT is 2 and gives 130, SIGTERM is
  // 15 and gives 143.
  return 128 + stopSignal;
}

std::string CodesText(const std::vector<unsigned>& codes) {
  std::string text;
  for (unsigned code : codes) text += (text.empty() ? "" : "+") + Printf("0x%02x", code);
  return text;
}

// Presses, holds and releases; whatever happens, no key of the stroke is left down.
bool Strike(KeyInjector& keyboard, const Stroke& stroke, int hold) {
  // Holds only the keys really sent, so a signal halfway through a combination releases those and
  // no others.
  std::vector<unsigned> pressed;
  for (unsigned code : stroke.codes) {
    if (stopSignal) break;
    keyboard.Send(code, true);
    pressed.push_back(code);
  }
  // After a signal during the presses the hold is skipped, and the releases below still run.
  const bool held = !stopSignal && Hold(hold);
  // Releases in reverse: ctrl+a goes down as ctrl, a and comes up as a, ctrl, so the modifier
  // covers the whole stroke of the other key.
  for (auto code = pressed.rbegin(); code != pressed.rend(); ++code) keyboard.Send(*code, false);
  return held;
}

}  // namespace

const tools::OptionTable kKeyOptions = {
    .head =
        "usage: ozmira key [--hold MS] [--repeat N] [--delay MS] KEY...\n"
        "       ozmira key (--down | --up) [--delay MS] KEY...\n"
        "       ozmira key --list\n"
        "Strikes each KEY in turn on the X11 display of DISPLAY (on Windows the\n"
        "desktop): presses its keys in order, holds them, releases them in reverse order.\n"
        "Needs no driver. KEY is a key name (a, 5, Return, F5, shift, ctrl, alt, KP_Add,\n"
        "Up, Page_Down, Home, Delete, Control_R, Alt_R, Super_L, KP_Enter, any case), a\n"
        "PC scan code of set 1 (0x1e, 30; an extended key's 0xe048), or a combination of\n"
        "them joined by '+': ctrl+a, shift+F5, ctrl+End.\n",
    .options = {{"--hold", "MS",
                 "time between press and release, 0 to 60000 ms (default 50);\n"
                 "Ctrl-C or SIGTERM during it releases the keys at once and exits\n"
                 "130 or 143"},
                {"--repeat", "N", "strike the whole sequence of KEYs N times, 1 to 10000"},
                {"--delay", "MS", "wait MS between one KEY and the next, 0 to 60000 ms"},
                {"--down", "", "press the keys and leave them pressed (like xdotool keydown)"},
                {"--up", "", "release the keys (like xdotool keyup)"},
                {"--list", "", "every key name and its scan code"}},
    .tail =
        "Exit status: 0 sent; 1 no display, or it cannot take key strokes; 2 a wrong\n"
        "argument or unknown key name; 3 the display's keymap has no such key (the\n"
        "library's own rule); 130/143 interrupted (keys released).\n",
    .words = tools::OwnWords::Signed,
};

// Works in stages: read all options and keys, open the display, look up every key, and only then
// send. A mistake in the last KEY therefore stops the command before the first one is struck.
int RunKey(const Arguments& arguments) {
  tools::ParsedOptions options;
  if (auto status = ReadOptions("key", kKeyOptions, arguments, options)) return *status;
  // Answered before the display is opened, so the list can be had without one.
  if (options.Has("--list")) return ListKeys();
  int hold = kDefaultHold;
  if (!IntegerOption("key", options, "--hold", 0, kMaxHold, "0 to 60000 milliseconds", hold))
    return 2;
  int repeat = 1, delay = 0;
  if (!IntegerOption("key", options, "--repeat", 1, kMaxRepeat, "1 to 10000", repeat) ||
      !IntegerOption("key", options, "--delay", 0, kMaxHold, "0 to 60000 milliseconds", delay))
    return 2;
  // Kept apart from the value, as a given --hold 50 equals the default and would otherwise pass
  // unnoticed with --down or --up.
  const bool holdGiven = options.Has("--hold");
  if (options.Has("--down") && options.Has("--up"))
    return ArgumentError("key", "--down and --up exclude each other");
  const Mode mode = options.Has("--down") ? Mode::Down
                    : options.Has("--up") ? Mode::Up
                                          : Mode::Stroke;
  // Holds each KEY once, whatever --repeat says.
  std::vector<Stroke> strokes;
  for (const std::string& word : options.words) {
    std::string error;
    std::optional<std::vector<unsigned>> codes = ParseCombination(word, error);
    if (!codes) return ArgumentError("key", error);
    strokes.push_back({word, *codes});
  }
  if (strokes.empty()) return ArgumentError("key", "say which key, by name or scan code");
  // Only --hold and --repeat are refused here; --delay also works between keys that are just
  // pressed or released.
  if (mode != Mode::Stroke && (holdGiven || options.Has("--repeat")))
    return ArgumentError("key", Printf("%s goes with a whole stroke, not with --down or --up",
                                       holdGiven ? "--hold" : "--repeat"));

  KeyInjector keyboard;
  if (!keyboard.problem().empty()) {
    std::fprintf(stderr, "ozmira key: %s\n", keyboard.problem().c_str());
    return 1;
  }
  // Looks up every code before any is sent, so a key missing from the keymap cannot leave a
  // sequence half done.
  for (const Stroke& stroke : strokes)
    for (unsigned code : stroke.codes)
      if (!keyboard.HasKey(code)) {
        std::fprintf(stderr,
                     "ozmira key: the display's keymap has no key with scan code 0x%02x (%s)\n",
                     code, stroke.text.c_str());
        return kNoSuchKey;
      }

  // Must come before the first press: from here a stop signal sets the flag, and a stroke in
  // progress can still release its keys.
  OnStopSignals(Stop);
  // Lays the rounds end to end, so a b with --repeat 2 becomes a b a b and the delay falls between
  // rounds too. It points into `strokes`, which must not change from here on.
  std::vector<const Stroke*> sequence;
  for (int round = 0; round < repeat; ++round)
    for (const Stroke& stroke : strokes) sequence.push_back(&stroke);
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    const Stroke& stroke = *sequence[i];
    // Waits before each stroke but the first, so there is no delay after the last. No key of an
    // earlier stroke is held during it in Stroke mode.
    if (i > 0 && delay > 0 && !Hold(delay)) return Interrupted();
    if (mode == Mode::Down) {
      for (unsigned code : stroke.codes) keyboard.Send(code, true);
      std::printf("%s (%s) pressed\n", stroke.text.c_str(), CodesText(stroke.codes).c_str());
    } else if (mode == Mode::Up) {
      // Releases from the last key to the first, the reverse of the order in which --down presses
      // them.
      for (auto code = stroke.codes.rbegin(); code != stroke.codes.rend(); ++code)
        keyboard.Send(*code, false);
      std::printf("%s (%s) released\n", stroke.text.c_str(), CodesText(stroke.codes).c_str());
    } else if (Strike(keyboard, stroke, hold)) {
      // Printed only when the hold ran its full time; a stroke cut short goes straight to the
      // check below.
      std::printf("%s (%s) pressed for %d ms\n", stroke.text.c_str(),
                  CodesText(stroke.codes).c_str(), hold);
    }
    // Also catches a signal that came during the releases or after the last stroke, which the
    // result of Strike does not show.
    if (stopSignal) return Interrupted();
  }
  return 0;
}

}  // namespace ozmira::cli
