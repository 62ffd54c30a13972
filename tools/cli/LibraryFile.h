// The file of the OzmiraDev library this tool has loaded, for the bug report: on POSIX the
// shared object's real path (its name carries the version), on Windows the DLL's path
// (posix/, win32/).
#pragma once

#include <string>

namespace ozmira::cli {

// "" when the system cannot tell.
std::string LoadedLibraryFile();

}  // namespace ozmira::cli
