/*
 * Turns the command line into a DriverOptions, or into nothing and an exit status. One table feeds
 * the parser, the help text and the completion words. The parsed words pass through range checks
 * on the numbers, then are copied into the options, and last the combinations that contradict each
 * other are refused. Each refusal prints one message and ends the parse, so a user sees the first
 * mistake only. Files are not opened here: a name is checked for being non-empty and nothing more.
 */
#include "tools/driver/DriverOptions.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "OzmiraDev.h"
#include "include/ozmira/detail/profile_rule.hpp"
#include "tools/common/LineText.h"
#include "tools/common/Options.h"

namespace ozmira::driver {
namespace {

// An empty second field marks an option without a value, which ParseDriverOptions reads with Has;
// the others name their value and are read with Value. An entry added here is listed in the help
// but has no effect until it is read there as well. Ranges, defaults and the 10 s of --stop are
// plain text, so they must be changed together with the checks below and
// kBackgroundWaitMilliseconds.
const tools::OptionTable kOptions = {
    .head =
        "usage: ozmira-driver [--rate HZ] [--reply-delay MS] [--no-replies] [--hostile-lengths]\n"
        "                     [--scenario FILE | --follow-mouse | --replay FILE [--loop]\n"
        "                     [--speed X]] [--profile FILE | --no-profile] [--start-on-connect]\n"
        "                     [--control FIFO] [--background]\n"
        "       ozmira-driver --stop\n"
        "Simulates the device: creates the shared block, moves four handsets, draws the\n"
        "camera image and serves requests until Ctrl-C or SIGTERM, then removes the block.\n"
        "The settings saved in the profile are loaded at the start (not with --replay,\n"
        "which plays the recording's own).\n",
    .options =
        {
            {"--rate", "HZ", "updates per second, 1 to 1000 (default 60)"},
            {"--scenario", "FILE",
             "the handsets hold still and do what FILE says, when it says\n"
             "(docs/driver.md); the shipped ones are in share/ozmira/scenarios/\n"
             "under the install prefix, tools/driver/scenarios/ in the source"},
            {"--follow-mouse", "",
             "handset 0 is current and follows the X pointer; the left mouse\n"
             "button is its centre button, the right one its discard button"},
            {"--replay", "FILE",
             "play a recording of `ozmira record` (or the one in a report of\n"
             "`ozmira report`; - for standard input) into the block, each update\n"
             "at its recorded time; requests are served as usual"},
            {"--loop", "", "start the recording again after its end"},
            {"--speed", "X", "play X times as fast as recorded, 0.01 to 100 (default 1)"},
            {"--profile", "FILE",
             "load the settings from FILE instead of the profile that the\n"
             "library saves to (" +
                 std::string(detail::kProfileFileName) + ", docs/profile-file.md)"},
            {"--no-profile", "", "start with the default settings, whatever was saved"},
            {"--reply-delay", "MS",
             "answer queries and code fetches MS milliseconds late, 0 to\n"
             "60000 (the library waits 200; later replies miss their query)"},
            {"--no-replies", "", "never answer queries and code fetches (their flags stay raised)"},
            {"--hostile-lengths", "",
             "write reply and image lengths outside their areas: negative,\n"
             "huge, just past the area"},
            {"--start-on-connect", "",
             "the scenario, animation or replay stands at its start until the\n"
             "first client opens the block, and begins then"},
            {"--control", "FIFO",
             "make FIFO (new, in a folder of yours) and take a test's commands\n"
             "from it, one a line: press, release, raw, power, user as a\n"
             "scenario's steps without their time; pause, resume, step SECONDS"},
            {"--background", "",
             "return once the block exists, printing the driver's PID; the\n"
             "driver goes on detached from the terminal (standard error kept)"},
            {"--stop", "", "end the running driver and wait until its block is gone"},
            {"--version", "", "print the version and exit"},
        },
    .tail =
        "Options take their value as --opt VALUE or --opt=VALUE.\n"
        "Environment: OZMIRA_NAMESPACE keeps separate runs apart; DISPLAY for --follow-mouse.\n"
        "Exit status: 0 stopped by Ctrl-C, SIGTERM, SIGHUP or --stop (with --background: the\n"
        "block is ready); 1 the block could not be made (another driver runs), the recording\n"
        "or the display failed, or --stop found no driver, it did not stop within 10 s or it\n"
        "ended without removing its block (which --stop then removed);\n"
        "2 a wrong argument or a mistake in the scenario.\n",
};

// A number from `lowest` to `highest`, or nothing.
std::optional<double> Number(const char* text, double lowest, double highest) {
  char* end = nullptr;
  double value = std::strtod(text, &end);
  // Refuses text without a number (`end` has not moved) and text with something after it, such as
  // `60Hz`. The range is tested as a negated "inside", because nan fails every comparison and
  // would slip through a test for "outside".
  if (end == text || *end || !(value >= lowest && value <= highest)) return std::nullopt;
  return value;
}

// The number given to `option` into `value` (left as it is when the option was not
// given); false after saying what the option wants.
bool Bounded(const tools::ParsedOptions& parsed, const char* option, double lowest, double highest,
             const char* wants, double& value) {
  const std::optional<std::string> text = parsed.Value(option);
  // An option that was not given counts as success, so the caller's default stands.
  if (!text) return true;
  const std::optional<double> number = Number(text->c_str(), lowest, highest);
  if (!number) {
    std::fprintf(stderr, "ozmira-driver: %s wants %s, not '%s'\n", option, wants,
                 ShortenedForLine(*text).c_str());
    return false;
  }
  value = *number;
  return true;
}

}  // namespace

std::optional<DriverOptions> ParseDriverOptions(int argc, char** argv, int& exitStatus) {
  // Set first, so that a refusal below only has to print and return; the two paths that print what
  // was asked for change it to 0. It is still 2 when options are returned, so the caller may use
  // it only when there are none.
  exitStatus = 2;
  const tools::Words arguments(argv + 1, argv + argc);
  // Looked for before the parse because the table, and so the help, does not list it. It counts
  // only as the sole argument.
  if (arguments.size() == 1 && arguments[0] == "--completion-words") {
    std::fputs(tools::CompletionWords(kOptions).c_str(), stdout);
    exitStatus = 0;
    return std::nullopt;
  }
  const tools::ParsedOptions parsed = tools::ParseOptions(kOptions, arguments);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "ozmira-driver: %s (try --help)\n", parsed.error.c_str());
    return std::nullopt;
  }
  // Comes before the range checks, so a value out of range does not keep the help from being
  // shown. With both options given, the help wins over the version.
  if (parsed.help || parsed.Has("--version")) {
    if (parsed.help)
      std::fputs(tools::HelpText(kOptions).c_str(), stdout);
    else
      std::printf("ozmira-driver %d.%d.%d\n", OZMIRADEV_VERSION_MAJOR, OZMIRADEV_VERSION_MINOR,
                  OZMIRADEV_VERSION_PATCH);
    exitStatus = 0;
    return std::nullopt;
  }
  DriverOptions options;
  if (!Bounded(parsed, "--rate", 1, 1000, "a number from 1 to 1000", options.rate) ||
      !Bounded(parsed, "--speed", 0.01, 100, "a number from 0.01 to 100", options.speed))
    return std::nullopt;
  double delay = 0;
  if (!Bounded(parsed, "--reply-delay", 0, 60000, "0 to 60000 milliseconds", delay))
    return std::nullopt;
  // Bounded works in doubles, hence the detour through `delay`. The cast drops a fraction, so 1.9
  // becomes 1 ms, and the upper bound of 60000 keeps the value within an int.
  options.replyDelayMilliseconds = static_cast<int>(delay);
  options.noReplies = parsed.Has("--no-replies");
  options.hostileLengths = parsed.Has("--hostile-lengths");
  options.scenario = parsed.Value("--scenario").value_or("");
  options.followMouse = parsed.Has("--follow-mouse");
  options.replay = parsed.Value("--replay").value_or("");
  options.loop = parsed.Has("--loop");
  options.profile = parsed.Value("--profile").value_or("");
  options.noProfile = parsed.Has("--no-profile");
  options.startOnConnect = parsed.Has("--start-on-connect");
  options.control = parsed.Value("--control").value_or("");
  // In the options an empty string means "not given", so `--replay=` would pass unnoticed as no
  // replay at all. The parsed words still tell the two apart. After this loop, a non-empty name in
  // the options is the same as the option having been given.
  for (const char* option : {"--scenario", "--replay", "--profile", "--control"})
    if (parsed.Value(option) && parsed.Value(option)->empty()) {
      std::fprintf(stderr, "ozmira-driver: %s wants a FILE, not ''\n", option);
      return std::nullopt;
    }
  options.background = parsed.Has("--background");
  options.stop = parsed.Has("--stop");
  // Counts words rather than options, so anything beside --stop is refused, even a second --stop.
  if (options.stop && arguments.size() > 1) {
    std::fputs("ozmira-driver: --stop takes no other option\n", stderr);
    return std::nullopt;
  }
  // Each term is a bool that adds 0 or 1, so the sum is the number of sources chosen: --scenario
  // with --follow-mouse gives 1 + 1 + 0 = 2 and is refused. None at all is allowed.
  if (!options.scenario.empty() + options.followMouse + !options.replay.empty() > 1) {
    std::fputs("ozmira-driver: --scenario, --follow-mouse and --replay exclude each other\n",
               stderr);
    return std::nullopt;
  }
  // The same count for where the settings come from. A replay takes part in both sums, as it
  // brings its own movements and its own settings.
  if (!options.profile.empty() + options.noProfile + !options.replay.empty() > 1) {
    std::fputs(
        "ozmira-driver: --profile, --no-profile and --replay exclude each other (a replay "
        "plays the recording's settings)\n",
        stderr);
    return std::nullopt;
  }
  // The speed is compared by value, not by whether the option was given, so `--speed 1` without a
  // recording is let through, while `--speed 2` is refused.
  if (options.replay.empty() && (options.loop || options.speed != 1)) {
    std::fputs("ozmira-driver: --loop and --speed go with --replay\n", stderr);
    return std::nullopt;
  }
  if (options.replay == "-" && options.loop) {
    std::fputs("ozmira-driver: --loop cannot go with --replay - (standard input plays once)\n",
               stderr);
    return std::nullopt;
  }
  return options;
}

}  // namespace ozmira::driver
