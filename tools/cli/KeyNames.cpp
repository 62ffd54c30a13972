/*
 * Turns what a user types for a key into PC scan codes. One table of names, built on first use and
 * sorted by scan code, serves both the listing and the lookups. A lookup tries the names first and
 * then reads the text as a number. A combination is split at each '+', and its parts are looked up
 * one by one, so their codes come out in the order in which they were written.
 */
#include "tools/cli/KeyNames.h"

#include <algorithm>

#include "include/ozmira/detail/ascii_case.hpp"
#include "tools/cli/Formats.h"

namespace ozmira::cli {
namespace {

// Keys whose names run in scan code order: "1" to "0" from 0x02, "q" to "p" from 0x10.
void AddRun(std::vector<KeyName>& names, const std::vector<std::string>& run, unsigned first) {
  // `first` is a copy that counts up with each name, so the ten digits from 0x02 end with "0" at
  // 0x0B.
  for (const std::string& name : run) names.push_back({name, first++});
}

std::vector<std::string> Letters(const char* letters) {
  std::vector<std::string> run;
  for (const char* c = letters; *c; ++c) run.push_back(std::string(1, *c));
  return run;
}

// Both ends are included: 13 to 23 makes eleven names.
std::vector<std::string> FunctionKeys(int first, int last) {
  std::vector<std::string> run;
  for (int i = first; i <= last; ++i) run.push_back("F" + std::to_string(i));
  return run;
}

// The literal table holds the names that fit no run, and the runs are added after it. Several
// names may share a code, but a name must not appear with two codes, as a lookup takes the first
// match.
std::vector<KeyName> MakeNames() {
  std::vector<KeyName> names = {
      {"Escape", 0x01},
      {"Esc", 0x01},
      {"minus", 0x0C},
      {"equal", 0x0D},
      {"BackSpace", 0x0E},
      {"Tab", 0x0F},
      {"bracketleft", 0x1A},
      {"bracketright", 0x1B},
      {"Return", 0x1C},
      {"Enter", 0x1C},
      {"ctrl", 0x1D},
      {"Control_L", 0x1D},
      {"semicolon", 0x27},
      {"apostrophe", 0x28},
      {"grave", 0x29},
      {"shift", 0x2A},
      {"Shift_L", 0x2A},
      {"backslash", 0x2B},
      {"comma", 0x33},
      {"period", 0x34},
      {"slash", 0x35},
      {"Shift_R", 0x36},
      {"KP_Multiply", 0x37},
      {"alt", 0x38},
      {"Alt_L", 0x38},
      {"space", 0x39},
      {"Caps_Lock", 0x3A},
      {"Num_Lock", 0x45},
      {"Scroll_Lock", 0x46},
      {"KP_7", 0x47},
      {"KP_8", 0x48},
      {"KP_9", 0x49},
      {"KP_Subtract", 0x4A},
      {"KP_4", 0x4B},
      {"KP_5", 0x4C},
      {"KP_6", 0x4D},
      {"KP_Add", 0x4E},
      {"KP_1", 0x4F},
      {"KP_2", 0x50},
      {"KP_3", 0x51},
      {"KP_0", 0x52},
      {"KP_Decimal", 0x53},
      {"Sys_Req", 0x54},
      {"less", 0x56},
      {"F11", 0x57},
      {"F12", 0x58},
      {"KP_Equal", 0x59},
      {"KP_JPComma", 0x5C},
      {"Kana", 0x70},
      {"Ro", 0x73},
      {"F24", 0x76},
      {"Hiragana", 0x77},
      {"Katakana", 0x78},
      {"Henkan", 0x79},
      {"Muhenkan", 0x7B},
      {"yen", 0x7D},
      {"KP_Comma", 0x7E},
      // The extended keys.
      {"KP_Enter", 0xE01C},
      {"Control_R", 0xE01D},
      {"KP_Divide", 0xE035},
      {"Alt_R", 0xE038},
      {"Home", 0xE047},
      {"Up", 0xE048},
      {"Page_Up", 0xE049},
      {"Prior", 0xE049},
      {"Left", 0xE04B},
      {"Right", 0xE04D},
      {"End", 0xE04F},
      {"Down", 0xE050},
      {"Page_Down", 0xE051},
      {"Next", 0xE051},
      {"Insert", 0xE052},
      {"Delete", 0xE053},
      {"super", 0xE05B},
      {"Super_L", 0xE05B},
      {"Super_R", 0xE05C},
      {"Menu", 0xE05D},
  };
  AddRun(names, Letters("1234567890"), 0x02);
  AddRun(names, Letters("qwertyuiop"), 0x10);
  // Ends with "l" at 0x26, just before "semicolon" at 0x27 in the table above. A longer run would
  // give one code to two different keys.
  AddRun(names, Letters("asdfghjkl"), 0x1E);
  AddRun(names, Letters("zxcvbnm"), 0x2C);
  // F1 to F10 take 0x3B to 0x44. F11, F12 and F24 do not continue a run, so they stand in the
  // table above.
  AddRun(names, FunctionKeys(1, 10), 0x3B);
  // F13 to F23 take 0x64 to 0x6E.
  AddRun(names, FunctionKeys(13, 23), 0x64);
  // Merges the runs with the table. Being stable, the sort keeps names of the same code in the
  // order they were added: "Escape" stays before "Esc".
  std::stable_sort(names.begin(), names.end(),
                   [](const KeyName& a, const KeyName& b) { return a.scanCode < b.scanCode; });
  return names;
}

}  // namespace

const std::vector<KeyName>& AllKeyNames() {
  // Built at the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const std::vector<KeyName> names = MakeNames();
  return names;
}

// Names come before numbers, so "5" is the key 5 with code 0x06, and scan code 5 has to be written
// 0x05. "30" is no name and is read as code 0x1E, the key "a".
std::optional<unsigned> ScanCodeOfKey(std::string_view key) {
  for (const KeyName& name : AllKeyNames())
    if (detail::SameIgnoringAsciiCase(key, name.name)) return name.scanCode;
  std::optional<int> number = ParseInteger(std::string(key));
  // Refuses 0 and negative numbers before the cast, which would turn a negative one into a huge
  // code.
  if (!number || *number <= 0) return std::nullopt;
  const auto code = static_cast<unsigned>(*number);
  // A one-byte code needs no name in the table. Whether the keymap has such a key is for the
  // caller to find out.
  if (code <= 0xFF) return code;
  // An extended code names a key only when one of the names above has it.
  for (const KeyName& name : AllKeyNames())
    if (name.scanCode == code) return code;
  return std::nullopt;
}

std::optional<std::vector<unsigned>> ParseCombination(const std::string& text, std::string& error) {
  std::vector<unsigned> codes;
  for (std::size_t start = 0;;) {
    const std::size_t plus = text.find('+', start);
    // Without a further '+' the count is npos, which takes the rest of the text.
    const std::string part = text.substr(start, plus == std::string::npos ? plus : plus - start);
    std::optional<unsigned> code = ScanCodeOfKey(part);
    if (!code) {
      // A '+' at either end, or two in a row, leaves an empty part: "ctrl+" fails here and gets
      // its own message.
      error = part.empty() ? "'" + text + "' has an empty key name"
                           : "unknown key '" + part + "' (ozmira key --list names them)";
      return std::nullopt;
    }
    codes.push_back(*code);
    // The only way out with a result, taken after the last part is added, so the list holds at
    // least one code. A key named twice appears twice.
    if (plus == std::string::npos) return codes;
    start = plus + 1;
  }
}

}  // namespace ozmira::cli
