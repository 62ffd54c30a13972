#include "tools/common/CommandLine.h"

namespace ozmira::tools {

Words CommandLineWords(char** first, char** last) {
  Words words;
  for (char** word = first; word != last; ++word) {
    std::string text = *word;
    const std::size_t equals = text.find('=');
    if (text.rfind("--", 0) == 0 && equals != std::string::npos) {
      words.push_back(text.substr(0, equals));
      words.push_back(text.substr(equals + 1));
    } else {
      words.push_back(text);
    }
  }
  return words;
}

std::optional<std::string> TakeValue(const Words& words, std::size_t& at) {
  if (at + 1 >= words.size()) return std::nullopt;
  return words[++at];
}

std::string MissingValue(const std::string& option) { return option + " wants a value"; }

}  // namespace ozmira::tools
