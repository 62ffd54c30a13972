/*
 * Asks the dynamic linker which loaded file holds OZ_Initialize and gives its resolved path, or ""
 * when it finds none.
 */
#include "tools/cli/LibraryFile.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include "OzmiraDev.h"

namespace ozmira::cli {

std::string LoadedLibraryFile() {
  Dl_info found{};
  if (!dladdr(reinterpret_cast<void*>(&OZ_Initialize), &found) || !found.dli_fname) return "";
  char real[PATH_MAX];
  return realpath(found.dli_fname, real) ? real : found.dli_fname;
}

}  // namespace ozmira::cli
