#include "tools/driver/DriverOptions.h"

#include <cstdio>
#include <cstdlib>

#include "OzmiraDev.h"
#include "tools/common/CommandLine.h"
#include "tools/common/LineText.h"

namespace ozmira::driver {
namespace {

void Usage(std::FILE* out) {
  std::fputs(
      "usage: ozmira-driver [--rate HZ] [--reply-delay MS] [--no-replies] [--hostile-lengths]\n"
      "                     [--scenario FILE | --follow-mouse | --replay FILE [--loop]\n"
      "                     [--speed X]] [--profile FILE | --no-profile]\n"
      "Simulates the device: creates the shared block, moves four handsets, draws the\n"
      "camera image and serves requests until Ctrl-C or SIGTERM, then removes the block.\n"
      "The settings saved in the profile are loaded at the start (not with --replay,\n"
      "which plays the recording's own).\n"
      "  --rate HZ          updates per second, 1 to 1000 (default 60)\n"
      "  --scenario FILE    the handsets hold still and do what FILE says, when it says\n"
      "                     (docs/driver.md); the shipped ones are in share/ozmira/scenarios/\n"
      "                     under the install prefix, tools/driver/scenarios/ in the source\n"
      "  --follow-mouse     handset 0 is current and follows the X pointer; the left mouse\n"
      "                     button is its centre button, the right one its discard button\n"
      "  --replay FILE      play a recording of `ozmira record` into the block, each\n"
      "                     update at its recorded time; requests are served as usual\n"
      "  --loop             start the recording again after its end\n"
      "  --speed X          play X times as fast as recorded, 0.01 to 100 (default 1)\n"
      "  --profile FILE     load the settings from FILE instead of the profile that the\n"
      "                     library saves to (Ozmira.ini, docs/profile-file.md)\n"
      "  --no-profile       start with the default settings, whatever was saved\n"
      "  --reply-delay MS   answer queries and code fetches MS milliseconds late, 0 to\n"
      "                     60000 (the library waits 200; later replies miss their query)\n"
      "  --no-replies       never answer queries and code fetches (their flags stay raised)\n"
      "  --hostile-lengths  write reply and image lengths outside their areas: negative,\n"
      "                     huge, just past the area\n"
      "  --version          print the version and exit\n"
      "Options take their value as --opt VALUE or --opt=VALUE.\n"
      "Environment: OZMIRA_NAMESPACE keeps separate runs apart; DISPLAY for --follow-mouse.\n"
      "Exit status: 0 stopped by Ctrl-C, SIGTERM or SIGHUP; 1 the block could not be made\n"
      "(another driver runs) or the scenario or display failed; 2 a wrong argument.\n",
      out);
}

// A number from `lowest` to `highest`, or nothing.
std::optional<double> Number(const char* text, double lowest, double highest) {
  char* end = nullptr;
  double value = std::strtod(text, &end);
  if (end == text || *end || !(value >= lowest && value <= highest)) return std::nullopt;
  return value;
}

// The same, or nothing after saying what `option` wants.
std::optional<double> Bounded(const std::string& option, const char* text, double lowest,
                              double highest, const char* wants) {
  std::optional<double> value = Number(text, lowest, highest);
  if (!value)
    std::fprintf(stderr, "ozmira-driver: %s wants %s, not '%s'\n", option.c_str(), wants,
                 EscapedForLine(text).c_str());
  return value;
}

}  // namespace

std::optional<DriverOptions> ParseDriverOptions(int argc, char** argv, int& exitStatus) {
  DriverOptions options;
  exitStatus = 2;
  const tools::Words words = tools::CommandLineWords(argv + 1, argv + argc);
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& arg = words[i];
    const bool wantsValue = arg == "--rate" || arg == "--reply-delay" || arg == "--scenario" ||
                            arg == "--replay" || arg == "--speed" || arg == "--profile";
    std::optional<std::string> value;
    if (wantsValue && !(value = tools::TakeValue(words, i))) {
      std::fprintf(stderr, "ozmira-driver: %s (try --help)\n", tools::MissingValue(arg).c_str());
      return std::nullopt;
    }
    const bool wantsFile = arg == "--scenario" || arg == "--replay" || arg == "--profile";
    if (wantsFile && value->empty()) {
      std::fprintf(stderr, "ozmira-driver: %s wants a FILE, not ''\n", arg.c_str());
      return std::nullopt;
    }
    if (arg == "--help" || arg == "-h") {
      Usage(stdout);
      exitStatus = 0;
      return std::nullopt;
    } else if (arg == "--version") {
      std::printf("ozmira-driver %d.%d.%d\n", OZMIRADEV_VERSION_MAJOR, OZMIRADEV_VERSION_MINOR,
                  OZMIRADEV_VERSION_PATCH);
      exitStatus = 0;
      return std::nullopt;
    } else if (arg == "--rate") {
      auto rate = Bounded(arg, value->c_str(), 1, 1000, "a number from 1 to 1000");
      if (!rate) return std::nullopt;
      options.rate = *rate;
    } else if (arg == "--reply-delay") {
      auto delay = Bounded(arg, value->c_str(), 0, 60000, "0 to 60000 milliseconds");
      if (!delay) return std::nullopt;
      options.replyDelayMilliseconds = static_cast<int>(*delay);
    } else if (arg == "--no-replies") {
      options.noReplies = true;
    } else if (arg == "--hostile-lengths") {
      options.hostileLengths = true;
    } else if (arg == "--scenario") {
      options.scenario = *value;
    } else if (arg == "--follow-mouse") {
      options.followMouse = true;
    } else if (arg == "--replay") {
      options.replay = *value;
    } else if (arg == "--profile") {
      options.profile = *value;
    } else if (arg == "--no-profile") {
      options.noProfile = true;
    } else if (arg == "--loop") {
      options.loop = true;
    } else if (arg == "--speed") {
      auto speed = Bounded(arg, value->c_str(), 0.01, 100, "a number from 0.01 to 100");
      if (!speed) return std::nullopt;
      options.speed = *speed;
    } else {
      std::fprintf(stderr, "ozmira-driver: unknown argument '%s' (try --help)\n",
                   EscapedForLine(arg).c_str());
      return std::nullopt;
    }
  }
  if (!options.scenario.empty() + options.followMouse + !options.replay.empty() > 1) {
    std::fputs("ozmira-driver: --scenario, --follow-mouse and --replay exclude each other\n",
               stderr);
    return std::nullopt;
  }
  if (!options.profile.empty() + options.noProfile + !options.replay.empty() > 1) {
    std::fputs(
        "ozmira-driver: --profile, --no-profile and --replay exclude each other (a replay "
        "plays the recording's settings)\n",
        stderr);
    return std::nullopt;
  }
  if (options.replay.empty() && (options.loop || options.speed != 1)) {
    std::fputs("ozmira-driver: --loop and --speed go with --replay\n", stderr);
    return std::nullopt;
  }
  return options;
}

}  // namespace ozmira::driver
