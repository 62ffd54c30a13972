// The built library exports exactly the functions of include/OzmiraDev.exports: the C
// ones under their bare names, OZ_StopMotor only under its signature-encoding name.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/Process.h"

namespace ozmira::test {
namespace {

const char kStopMotor[] = "OZ_StopMotor";
const char kStopMotorSymbol[] = "_Z12OZ_StopMotorv";

std::set<std::string> ListedExports() {
  std::ifstream list(OZMIRA_SOURCE_DIR "/include/OzmiraDev.exports");
  std::set<std::string> names;
  for (std::string line; std::getline(list, line);)
    if (line.rfind("OZ_", 0) == 0) names.insert(line == kStopMotor ? kStopMotorSymbol : line);
  return names;
}

// The names of the dynamic symbols the library defines ("ADDRESS TYPE NAME" lines).
std::set<std::string> DefinedDynamicSymbols(const std::string& nmOutput) {
  std::set<std::string> names;
  std::istringstream lines(nmOutput);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string address, type, name;
    if (fields >> address >> type >> name) names.insert(name);
  }
  return names;
}

TEST(Exports, TheLibraryExportsExactlyTheListedFunctions) {
  std::set<std::string> listed = ListedExports();
  ASSERT_EQ(listed.size(), 80u) << "the export list itself";

  RunResult nm = RunProgram({"/usr/bin/env", "nm", "-D", "--defined-only", OZMIRA_LIBRARY}, {});
  ASSERT_EQ(nm.status, 0) << nm.err;
  std::set<std::string> exported = DefinedDynamicSymbols(nm.out);

  std::string missing, extra;
  for (const std::string& name : listed)
    if (!exported.count(name)) missing += " " + name;
  for (const std::string& name : exported)
    if (!listed.count(name)) extra += " " + name;
  EXPECT_EQ(missing, "") << "listed but not exported";
  EXPECT_EQ(extra, "") << "exported but not listed";
  EXPECT_FALSE(exported.count(kStopMotor)) << "OZ_StopMotor must not have a bare export";
}

}  // namespace
}  // namespace ozmira::test
