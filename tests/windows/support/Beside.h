// Files that the build puts beside the test programs (the DLL, the tools, the tables).
#pragma once

#include <string>

namespace ozmira::test {

// The full path of `name` in the folder of the running program.
std::string BesideThisProgram(const std::string& name);

}  // namespace ozmira::test
