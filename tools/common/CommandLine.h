// The command line as both tools read it: "--opt=value" is the same as "--opt value",
// and an option that wants a value says so when the value is missing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace ozmira::tools {

using Words = std::vector<std::string>;

// The words from `first` to `last`, each "--opt=value" split into "--opt" and "value".
Words CommandLineWords(char** first, char** last);

// The value of the option at `at`, moving `at` onto it; nothing when the option is the
// last word.
std::optional<std::string> TakeValue(const Words& words, std::size_t& at);

// "--rate wants a value"
std::string MissingValue(const std::string& option);

}  // namespace ozmira::tools
