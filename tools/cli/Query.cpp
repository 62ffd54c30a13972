// ozmira query: one question about the handsets, answered by the exit status alone, for
// scripts and tests.
#include <cstdio>
#include <string>
#include <vector>

#include "include/ozmira/values.hpp"
#include "tools/cli/Commands.h"
#include "tools/cli/FollowArguments.h"
#include "tools/cli/Formats.h"

namespace ozmira::cli {
namespace {

// Pressed gets a status of its own, so a script can tell it from "not pressed" (0) and from a
// failure (1).
constexpr int kPressed = 10;
constexpr int kError = 1;

// Returns the status as well as printing, so each check in RunQuery can refuse and leave in one
// statement.
int Refuse(const std::string& message) {
  std::fprintf(stderr, "ozmira query: %s (try 'ozmira query --help')\n", message.c_str());
  return kError;
}

// The names the completion offers for BUTTON, "center" among them.
std::vector<std::string> ButtonWords() {
  std::vector<std::string> words;
  for (const ButtonInfo& button : kButtons) {
    words.emplace_back(button.name);
    if (button.name == "centre") words.emplace_back("center");
  }
  return words;
}

}  // namespace

const tools::OptionTable kQueryOptions = {
    .head =
        "usage: ozmira query pressed BUTTON [--user N]\n"
        "Exits 10 when BUTTON of handset N (default: the current one) is pressed, 0 when it\n"
        "is not, 1 on any error. BUTTON: centre (or center), discard, button1 to button12\n"
        "but button5 and button10, which are centre and discard.\n",
    .options = {{"--user", "N", "the handset to look at, 0 to 3 (default: the current one)"}},
    .words = tools::OwnWords::Plain,
    .actions = {"pressed"},
    .wordsAfter = {{"pressed", ButtonWords()}},
};

int RunQuery(const Arguments& arguments) {
  const FollowArguments options = ReadFollowArguments(arguments, kQueryOptions);
  if (options.help) {
    std::fputs(tools::HelpText(kQueryOptions).c_str(), stdout);
    return 0;
  }
  if (!options.error.empty()) return Refuse(options.error);
  const std::vector<std::string>& words = options.words;
  if (words.size() != 2 || words[0] != "pressed") return Refuse("ask: pressed BUTTON");
  const std::optional<ozmira::Button> button = button_named(words[1]);
  if (!button) return Refuse("no button is called '" + words[1] + "'");
  if (!ConnectToDriver()) return kError;
  const Device& device = ConnectedDevice();
  const int user = options.user < 0 ? device.current_user() : options.user;
  // A current handset the driver gives outside 0 to 3 holds nothing, as the library says.
  if (user < 0 || user >= kHandsetCount) return 0;
  return device.buttons(user).pressed(*button) ? kPressed : 0;
}

}  // namespace ozmira::cli
