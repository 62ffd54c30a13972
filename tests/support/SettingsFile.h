// Reading the profile file as a save leaves it, for the settings tests.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ozmira::test {

// Each saved key and its value text, in the order in which the file holds them.
using Entries = std::vector<std::pair<std::string, std::string>>;

// The entries of the CRLF section "[Settings]" (empty when there is none).
Entries ParseSettings(const std::string& text);

// The value text of `key` in `text`, "(no key)" when it has none.
std::string SavedValue(const std::string& text, const std::string& key);

// "" when `text` is a whole file of one save: the "[Settings]" line and the nineteen keys
// in their saved order, each with a value text that reads back as a number, every line
// ending in CRLF. Else what is wrong with it.
std::string WholeSaveProblem(const std::string& text);

// The names in `folder`: a write of the profile leaves nothing there but the file.
// What a profile folder holds after saves of the profile `name`: the file and its lock.
std::set<std::string> SavedFolder(const std::string& name = "Ozmira.ini");
std::set<std::string> FolderListing(const std::string& folder);

// Whether `name` is a temporary file of the profile file `file` (".Ozmira.ini." + 12
// random letters + ".tmp"), as a write leaves it when killed in the middle.
bool IsTemporaryOf(const std::string& name, const std::string& file);

}  // namespace ozmira::test
