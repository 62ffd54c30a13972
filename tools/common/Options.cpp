/*
 * Derives parsed arguments, help text and completion words from one OptionTable. ParseOptions goes
 * left to right, asks LooksLikeOption whether an argument is an option and Find for its entry, and
 * stops at the first help request or error. What it gathered until then stays in the result, so a
 * caller has to look at `help` and `error` before relying on the rest.
 */
#include "tools/common/Options.h"

#include <algorithm>

#include "tools/common/LineText.h"

namespace ozmira::tools {
namespace {

const Option* Find(const OptionTable& table, std::string_view name) {
  for (const Option& option : table.options)
    if (option.name == name) return &option;
  return nullptr;
}

bool LooksLikeOption(const OptionTable& table, const std::string& argument) {
  // With Signed, "-7" is a word while "--7" is looked up as an option.
  if (table.words == OwnWords::Signed) return argument.rfind("--", 0) == 0;
  // A lone "-" names standard input or output, as it does for other tools.
  return argument.size() > 1 && argument[0] == '-';
}

std::string Unknown(const OptionTable& table, const std::string& argument) {
  return std::string(table.words == OwnWords::Signed ? "unknown option '" : "unknown argument '") +
         EscapedForLine(argument) + "'";
}

std::string LeftColumn(const Option& option) {
  return option.value.empty() ? option.name : option.name + " " + option.value;
}

}  // namespace

bool ParsedOptions::Has(std::string_view name) const {
  return std::any_of(given.begin(), given.end(), [&](const auto& g) { return g.first == name; });
}

std::optional<std::string> ParsedOptions::Value(std::string_view name) const {
  // Searched from the end, so that "--rate 5 --rate=9" gives "9".
  for (auto g = given.rbegin(); g != given.rend(); ++g)
    if (g->first == name) return g->second;
  return std::nullopt;
}

ParsedOptions ParseOptions(const OptionTable& table, const Words& arguments) {
  ParsedOptions parsed;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--help" || argument == "-h") {
      parsed.help = true;
      return parsed;
    }
    if (!LooksLikeOption(table, argument)) {
      if (table.words == OwnWords::None) {
        parsed.error = Unknown(table, argument);
        return parsed;
      }
      parsed.words.push_back(argument);
      continue;
    }
    // Only the first '=' splits: "--out=a=b" gives the value "a=b". Without one, `equals` is npos
    // and the name is the whole argument.
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    const Option* option = Find(table, name);
    if (!option) {
      parsed.error = Unknown(table, name);
      return parsed;
    }
    if (option->value.empty()) {
      // Even "--name=" with nothing after it is refused for a switch.
      if (equals != std::string::npos) {
        parsed.error = name + " takes no value";
        return parsed;
      }
      parsed.given.emplace_back(name, "");
    } else if (equals != std::string::npos) {
      // "--out=" gives an empty value and leaves the next argument alone.
      parsed.given.emplace_back(name, argument.substr(equals + 1));
    } else if (i + 1 < arguments.size()) {
      // The next argument is taken whatever it looks like, so "--rate --help" gives the value
      // "--help" and no help; the increment keeps it from being parsed again.
      parsed.given.emplace_back(name, arguments[++i]);
    } else {
      parsed.error = name + " wants a value";
      return parsed;
    }
  }
  return parsed;
}

std::string HelpText(const OptionTable& table) {
  std::size_t width = 0;
  for (const Option& option : table.options) width = std::max(width, LeftColumn(option).size());
  // Two spaces before the left column and two after it: with "--rate HZ" as the widest entry, 9
  // characters, further help lines start after 13 spaces.
  const std::string indent(2 + width + 2, ' ');
  std::string text = table.head;
  for (const Option& option : table.options) {
    std::string left = LeftColumn(option);
    text += "  " + left + std::string(width + 2 - left.size(), ' ');
    for (char c : option.help) text += c == '\n' ? "\n" + indent : std::string(1, c);
    text += '\n';
  }
  return text + table.tail;
}

std::string CompletionWords(const OptionTable& table) {
  std::string words;
  for (const Option& option : table.options)
    words += option.value.empty() ? option.name + "\n" : option.name + "=" + option.value + "\n";
  // Added by hand because ParseOptions knows it without a table entry.
  words += "--help\n";
  for (const std::string& action : table.actions) words += action + "\n";
  return words;
}

std::string CompletionWordsAfter(const OptionTable& table, std::string_view action) {
  std::string words;
  // Does not stop at the first match: several entries for one action are joined in table order.
  for (const auto& [name, after] : table.wordsAfter)
    if (name == action)
      for (const std::string& word : after) words += word + "\n";
  return words;
}

}  // namespace ozmira::tools
