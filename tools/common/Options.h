// The options of a command as one table: each option's name, the name of its value and
// its help line. The table gives the parsing ("--opt value" and "--opt=value" alike, "--rate
// wants a value"), the help text and the words the shell completion offers, so that
// the three cannot part.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ozmira::tools {

using Words = std::vector<std::string>;

struct Option {
  std::string name;   // "--rate"
  std::string value;  // the value's name in the help, "HZ"; empty for a switch
  std::string help;   // what it does; '\n' starts another line of the help
};

// Which arguments that are no option a command takes.
enum class OwnWords {
  None,    // none: anything but an option is an "unknown argument"
  Plain,   // words of its own; an argument starting with '-' is an option, but "-" alone
  Signed,  // words of its own that may start with '-' ("-7", "-inf"); options start with "--"
};

struct OptionTable {
  std::string head;  // the help before the options: usage and what the command does
  std::vector<Option> options = {};
  std::string tail = "";  // the help after the options: exit status and the like
  OwnWords words = OwnWords::None;
  std::vector<std::string> actions = {};  // words the completion offers besides the options
  // The words the completion offers after an action ("pressed": the button names).
  std::vector<std::pair<std::string, std::vector<std::string>>> wordsAfter = {};
};

struct ParsedOptions {
  bool help = false;  // "--help" or "-h" came before any wrong argument
  std::string error;  // what is wrong, when something is
  Words words;        // the arguments that are no option, in order
  std::vector<std::pair<std::string, std::string>> given;  // option and value ("" for a switch)

  bool Has(std::string_view name) const;
  // The value of the option's last appearance; nothing when it was not given.
  std::optional<std::string> Value(std::string_view name) const;
};

// Reads `arguments` as `table` says, up to the first "--help" or the first wrong argument.
ParsedOptions ParseOptions(const OptionTable& table, const Words& arguments);

// The help: the head, one aligned line (or more) per option, the tail.
std::string HelpText(const OptionTable& table);

// The words the completion offers after the command, one a line: each option ("--out=FILE"
// for one that takes a value), "--help", the actions.
std::string CompletionWords(const OptionTable& table);

// The words the completion offers after `action`, one a line; "" for none.
std::string CompletionWordsAfter(const OptionTable& table, std::string_view action);

}  // namespace ozmira::tools
