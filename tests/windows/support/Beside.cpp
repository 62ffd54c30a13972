/*
 * Takes the running program's own path, cuts it after its last slash or backslash and appends the
 * name there.
 */
#include "tests/windows/support/Beside.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace ozmira::test {

std::string BesideThisProgram(const std::string& name) {
  char path[MAX_PATH] = "";
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, length);
  folder.erase(folder.find_last_of("\\/") + 1);
  return folder + name;
}

}  // namespace ozmira::test
