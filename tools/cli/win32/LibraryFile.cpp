/*
 * Finds the module that holds the address of OZ_Initialize and gives its file path, or "" on
 * failure.
 */
#include "tools/cli/LibraryFile.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "OzmiraDev.h"

namespace ozmira::cli {

std::string LoadedLibraryFile() {
  HMODULE library = nullptr;
  if (!GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCSTR>(&OZ_Initialize), &library))
    return "";
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(library, path, MAX_PATH);
  // A path too long for the buffer comes back cut, with length MAX_PATH.
  return length && length < MAX_PATH ? std::string(path, length) : "";
}

}  // namespace ozmira::cli
