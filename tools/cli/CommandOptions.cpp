/*
 * Turns parsed options into what a command does next: a returned exit status ends it, nullopt or
 * true lets it go on.
 */
#include <cstdio>

#include "tools/cli/Commands.h"
#include "tools/cli/Formats.h"

namespace ozmira::cli {

std::optional<int> ReadOptions(const char* command, const tools::OptionTable& table,
                               const Arguments& arguments, tools::ParsedOptions& options) {
  options = tools::ParseOptions(table, arguments);
  // An error is looked at before help, so a wrong argument next to --help still exits 2.
  if (!options.error.empty()) return ArgumentError(command, options.error);
  if (!options.help) return std::nullopt;
  std::fputs(tools::HelpText(table).c_str(), stdout);
  return 0;
}

bool IntegerOption(const char* command, const tools::ParsedOptions& options, const char* name,
                   int lowest, int highest, const char* wants, int& value) {
  const std::optional<std::string> text = options.Value(name);
  if (!text) return true;
  const std::optional<int> number = ParseInteger(*text);
  // Both bounds are allowed; text that is no integer and a number out of range get the same
  // message.
  if (number && *number >= lowest && *number <= highest) {
    value = *number;
    return true;
  }
  ArgumentError(command, std::string(name) + " wants " + wants);
  return false;
}

}  // namespace ozmira::cli
