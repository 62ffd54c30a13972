// The profile file in the Windows folder, where the library saves the settings and the
// driver loads them from.
#pragma once

#include <string>

namespace ozmira::test {

// C:\windows\Ozmira.ini, as GetWindowsDirectoryA names the folder.
std::string ProfilePath();

// What the library saves while `driver` runs (ozmira-driver.exe beside the test, or
// another by its full path) is what that driver loads when it starts again: the file
// read back by a real driver process, and its values in the new block.
void ExpectARestartedDriverLoadsWhatWasSaved(const std::string& driver = "ozmira-driver.exe");

}  // namespace ozmira::test
